// An open file read by position, for the probe: any length, 4 GiB and more.
#ifndef ZARVO_TOOLS_ZARVO_HOST_INPUT_FILE_BYTE_WINDOWS_H
#define ZARVO_TOOLS_ZARVO_HOST_INPUT_FILE_BYTE_WINDOWS_H

#include <cstdio>

#include "tools/zarvo-host/probe/byte_windows.h"

class FileByteWindows : public ByteWindows {
public:
    // `stream` is a file of `bytes` bytes.
    FileByteWindows(FILE* stream, int64_t bytes) : stream_(stream), bytes_(bytes) {}
    int64_t size() const override { return bytes_; }
    bool ReadAt(int64_t offset, uint8_t* data, size_t bytes) override;

private:
    FILE* stream_;
    int64_t bytes_;
};

// `stream` placed at `offset`, past what a long holds on 32-bit Windows.
bool SeekStream(FILE* stream, int64_t offset);

#endif
