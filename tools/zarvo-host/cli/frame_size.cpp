/*
 * Turns frame sizes and counts into text and back, and rounds a side to a multiple of 16.
 */
#include "tools/zarvo-host/cli/frame_size.h"

#include "tools/zarvo-host/cli/decimal_digits.h"

std::string SizeText(int32_t width, int32_t height) { return std::to_string(width) + "x" + std::to_string(height); }

std::string FramesText(int64_t count) { return std::to_string(count) + (count == 1 ? " frame" : " frames"); }

bool ParseSize(const std::string& text, int32_t& width, int32_t& height) {
    const size_t x = text.find('x');
    return x != std::string::npos && ParseCount(text.substr(0, x), width) && ParseCount(text.substr(x + 1), height) &&
           width > 0 && height > 0;
}

// Integer division drops the remainder: 1080 is padded to 1095 / 16 * 16 = 1088 and cropped to 67
// * 16 = 1072.
int32_t PaddedSide(int32_t side) { return (side + 15) / 16 * 16; }
int32_t CroppedSide(int32_t side) { return side / 16 * 16; }
