// Both converters on arbitrary frames and sizes: any byte that differs, or
// any access outside the two frames, is a crash.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "convert/frame_converters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The block routine's contract: width a positive multiple of 16, height
    // positive and even.
    const int32_t width = 16 * (1 + data[0] % 8);
    const int32_t height = 2 * (1 + data[1] % 16);
    data += 2;
    size -= 2;
    std::vector<uint8_t> source(static_cast<size_t>(PackedFrameBytes(width, height)));
    for (size_t i = 0; i < source.size(); ++i) source[i] = size > 0 ? data[i % size] : 0;

    const size_t planarBytes = static_cast<size_t>(PlanarFrameBytes(width, height));
    std::vector<uint8_t> portable(planarBytes, 0x11), block(planarBytes, 0x77);
    FrameConverters[0](portable.data(), source.data(), width, height);
    FrameConverters[1](block.data(), source.data(), width, height);
    if (portable != block) std::abort();
    return 0;
}
