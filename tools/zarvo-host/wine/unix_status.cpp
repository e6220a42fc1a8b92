/*
 * Turns the raw bytes of a statx record into a UnixStatus, and a mode into a kind of file.
 */
#include "tools/zarvo-host/wine/unix_status.h"

#include <cstring>

namespace {

// Copying bytes avoids any alignment demand on `record`.
template <typename T>
T At(const unsigned char* record, size_t offset) {
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

}  // namespace

UnixStatus DecodeStatx(const unsigned char* record) {
    UnixStatus status;
    status.mode = At<uint16_t>(record, 28);
    status.inode = At<uint64_t>(record, 32);
    status.size = At<uint64_t>(record, 40);
    // Devices as major and minor, each 32 bits.
    status.rdevice = (static_cast<uint64_t>(At<uint32_t>(record, 128)) << 32) | At<uint32_t>(record, 132);
    // Major 8, minor 1 becomes 0x800000001.
    status.device = (static_cast<uint64_t>(At<uint32_t>(record, 136)) << 32) | At<uint32_t>(record, 140);
    return status;
}

UnixKind KindOfMode(uint32_t mode) {
    // The mask drops the permission bits: 0100644 leaves 0100000, a File.
    switch (mode & 0170000) {
    case 0100000: return UnixKind::File;
    case 0040000: return UnixKind::Folder;
    case 0010000: return UnixKind::Fifo;
    case 0020000: return UnixKind::CharDevice;
    case 0140000: return UnixKind::Socket;
    case 0120000: return UnixKind::Link;
    default: return UnixKind::Other;
    }
}
