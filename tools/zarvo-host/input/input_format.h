// One input format: whether an input is its own, and how a source of frames
// is opened from it. Adding a format is one file and one row of
// input_format_table.cpp.
#ifndef ZARVO_TOOLS_ZARVO_HOST_INPUT_INPUT_FORMAT_H
#define ZARVO_TOOLS_ZARVO_HOST_INPUT_INPUT_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "tools/zarvo-host/cli/host_options.h"
#include "tools/zarvo-host/input/frame_source.h"

struct SourceInput {
    const HostOptions& options;  // --input's name, or none: the pattern
    FILE* stream = nullptr;      // --input, open; nullptr without one
    int64_t streamBytes = -1;    // its size when it is a file
    std::string head;            // its first bytes, as many as the longest probe reads
    // Where the input is no stream zarvo-host reads: the ffmpeg options
    // that make one of it ("-f yuv4mpegpipe"). nullptr: nobody asks.
    std::string* ffmpegArgs = nullptr;
};

struct InputFormatEntry {
    const char* name;
    // What --input-format calls it ("raw", "y4m"); nullptr for the pattern.
    const char* format;
    // Its line of --help.
    const char* help;
    // What an input of this format holds, for the refusal of one that is
    // no known format ("'YUV4MPEG2 ' header line"); nullptr for a source
    // chosen otherwise than by its bytes (the pattern, a .zarvo by its name).
    const char* sign;
    size_t probeBytes;  // how many first bytes of a stream probe() looks at
    // Whether the input is this format: by its first bytes, by its name, or
    // by there being no --input at all.
    bool (*probe)(const SourceInput& input);
    // nullptr, with the reason, when the input cannot be read after all.
    std::unique_ptr<FrameSource> (*open)(const SourceInput& input, std::string& error);
};

#endif
