// A frame's size as users type and read it, and the sides the plug-in takes.
#ifndef ZARVO_TOOLS_ZARVO_HOST_CLI_FRAME_SIZE_H
#define ZARVO_TOOLS_ZARVO_HOST_CLI_FRAME_SIZE_H

#include <cstdint>
#include <string>

// "1920x1080", as ffmpeg's -s and --size take it.
std::string SizeText(int32_t width, int32_t height);

// "1 frame", "300 frames".
std::string FramesText(int64_t count);

// "WxH" with both sides counts above 0.
bool ParseSize(const std::string& text, int32_t& width, int32_t& height);

// The next multiple of 16 at or above `side`, and the last one at or
// below it: what a frame is padded or cropped to for the plug-in.
int32_t PaddedSide(int32_t side);
int32_t CroppedSide(int32_t side);

#endif
