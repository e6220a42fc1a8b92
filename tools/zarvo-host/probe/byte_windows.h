// Bytes of a file by position: the probe reads windows of it, never the
// whole of a file of any length.
#ifndef ZARVO_TOOLS_ZARVO_HOST_PROBE_BYTE_WINDOWS_H
#define ZARVO_TOOLS_ZARVO_HOST_PROBE_BYTE_WINDOWS_H

#include <cstddef>
#include <cstdint>

class ByteWindows {
public:
    virtual int64_t size() const = 0;
    // False when the bytes cannot be read.
    virtual bool ReadAt(int64_t offset, uint8_t* data, size_t bytes) = 0;

protected:
    ~ByteWindows() = default;
};

#endif
