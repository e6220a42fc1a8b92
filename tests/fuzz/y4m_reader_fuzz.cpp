// The YUV4MPEG2 reader on arbitrary streams: it may refuse them, never crash.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/zarvo-host/input/y4m_reader.h"

// Runs arbitrary bytes through Y4mReader from memory until it stops handing out frames; each frame
// must hold two bytes per pixel, the packed 4:2:2 size, so 16x16 gives 512.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (stream == nullptr) return 0;
    Y4mReader reader;
    std::string error;
    if (reader.Open(stream, error)) {
        std::vector<uint8_t> frame;
        while (reader.ReadFrame(frame, error) == Y4mReader::Frame) {
            if (frame.size() != static_cast<size_t>(2) * reader.width() * reader.height()) __builtin_trap();
        }
    }
    std::fclose(stream);
    return 0;
}
