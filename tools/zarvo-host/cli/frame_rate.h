// Frame rates as the tools spell them, read as numbers and written back in
// one form: "30000:1001" in a YUV4MPEG2 header, "30000/1001" for ffmpeg.
#ifndef ZARVO_TOOLS_ZARVO_HOST_CLI_FRAME_RATE_H
#define ZARVO_TOOLS_ZARVO_HOST_CLI_FRAME_RATE_H

#include <cstdint>
#include <string>

struct Ratio {
    int64_t num = 0, den = 0;  // in lowest terms, both above 0
};

// "N:D" with plain decimal digits, each at most 2^31 - 1, both above 0.
bool ParseRatio(const std::string& text, char separator, Ratio& ratio);

// What a user types for --rate: N:D, N/D, an integer (25), or a decimal
// (12.5; 23.976, 29.97, 47.952, 59.94 and 119.88 are the /1001 rates, with
// any trailing zeros: 29.970 too).
bool ParseFrameRate(const std::string& text, Ratio& rate);

// "30000:1001" with separator ':', "30000/1001" with '/'.
std::string RatioText(const Ratio& ratio, char separator);

#endif
