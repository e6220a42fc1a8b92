/*
 * Reads by position through a stdio stream, whose single cursor each read moves.
 */
#include "tools/zarvo-host/probe/file_byte_windows.h"

bool SeekStream(FILE* stream, int64_t offset) {
#ifdef _WIN32
    return _fseeki64(stream, offset, SEEK_SET) == 0;
#else
    return fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

bool FileByteWindows::ReadAt(int64_t offset, uint8_t* data, size_t bytes) {
    // A short read returns false too, with `data` perhaps already partly overwritten.
    return offset >= 0 && offset + static_cast<int64_t>(bytes) <= bytes_ && SeekStream(stream_, offset) &&
           std::fread(data, 1, bytes, stream_) == bytes;
}
