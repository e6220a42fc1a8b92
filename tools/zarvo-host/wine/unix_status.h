// What the Linux kernel says of a file (its statx record), where zarvo-host
// runs under Wine on Linux: the kind of file behind a name or a descriptor,
// and its identity.
#ifndef ZARVO_TOOLS_ZARVO_HOST_WINE_UNIX_STATUS_H
#define ZARVO_TOOLS_ZARVO_HOST_WINE_UNIX_STATUS_H

#include <cstddef>
#include <cstdint>

struct UnixStatus {
    int error = 0;  // errno of the call; 0 when the rest holds
    uint32_t mode = 0;
    uint64_t device = 0, inode = 0;  // where the file is: major << 32 | minor, and its number
    uint64_t rdevice = 0;            // a device file's own device, major << 32 | minor
    uint64_t size = 0;
};

// The statx record's size, and the fields asked for: type, mode, inode, size.
constexpr size_t kStatxBytes = 256;
constexpr uint32_t kStatxBasicFields = 0x7ff;

// The fields of a statx record as the kernel filled it; the layout is the
// same on every architecture.
UnixStatus DecodeStatx(const unsigned char* record);

enum class UnixKind { File, Folder, Fifo, CharDevice, Socket, Link, Other };
UnixKind KindOfMode(uint32_t mode);

#endif
