// The ffmpeg command that reads raw planar 4:2:0 frames back. The bytes say
// nothing of themselves, so the command says it all: the size, and where
// known the rate, the range and the pixel aspect. Both the export's closing
// line and --probe's answer print it.
#ifndef ZARVO_TOOLS_ZARVO_HOST_CLI_RAW_READ_BACK_H
#define ZARVO_TOOLS_ZARVO_HOST_CLI_RAW_READ_BACK_H

#include <cstdint>
#include <string>

struct RawReadBack {
    int32_t width = 0, height = 0;
    std::string rate;    // as ffmpeg takes it ("30000/1001", "RATE"); "" leaves -r out
    std::string range;   // "FULL", "LIMITED", or "" for none said
    std::string aspect;  // "N/D" where not square; "" for square
};

// "ffmpeg -f rawvideo -pix_fmt yuv420p -s 1920x1080 -r 25/1 -i clip.zarvo"
std::string RawReadBackCommand(const RawReadBack& frames, const std::string& fileWord);

#endif
