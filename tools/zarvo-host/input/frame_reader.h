// One input format: how a source of frames is opened from the command line.
// Adding a format is one file and one row of frame_readers.cpp.
#ifndef ZARVO_TOOLS_ZARVO_HOST_INPUT_FRAME_READER_H
#define ZARVO_TOOLS_ZARVO_HOST_INPUT_FRAME_READER_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "tools/zarvo-host/cli/host_options.h"
#include "tools/zarvo-host/input/frame_source.h"

struct SourceInput {
    const HostOptions& options;
    FILE* stream = nullptr;    // --input, open; nullptr without one
    int64_t streamBytes = -1;  // its size when it is a file
    std::string head;          // its first bytes, read to pick the reader
};

struct ReaderEntry {
    const char* name;
    // What a stream of this format starts with; nullptr for a source that
    // is made, not read.
    const char* magic;
    // nullptr, with the reason, when the input is not one this reader takes.
    std::unique_ptr<FrameSource> (*open)(const SourceInput& input, std::string& error);
};

#endif
