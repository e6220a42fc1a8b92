// What a stream says of its frames beyond their size, in YUV4MPEG2's words.
#ifndef ZARVO_TOOLS_ZARVO_HOST_INPUT_VIDEO_FORMAT_H
#define ZARVO_TOOLS_ZARVO_HOST_INPUT_VIDEO_FORMAT_H

#include <string>

struct VideoFormat {
    std::string rate = "25:1";       // frames per second, N:D
    std::string interlace = "p";     // p, t, b or m
    std::string aspect = "1:1";      // the pixel's, N:D; 0:0 unknown
    std::string source = "422";      // the layout the source's frames came in, as a C tag names it
    std::string chroma = "420mpeg2"; // where OUTPUT's 4:2:0 chroma sits, as its C tag names it
    std::string range;               // FULL or LIMITED, as XCOLORRANGE says; "" unknown
};

#endif
