/*
 * Copies Frame's tightly packed rows into a buffer with its own row spacing.
 */
#include "tools/zarvo-host/input/frame_source.h"

#include <cstring>

bool FrameSource::FrameInto(int32_t index, uint8_t* yuy2, ptrdiff_t rowBytes) {
    const uint8_t* frame = Frame(index);
    if (frame == nullptr) return false;
    const ptrdiff_t row = 2 * static_cast<ptrdiff_t>(width());
    // Width 1910 with rowBytes 3840 copies 3820 bytes a row and leaves the last 20 untouched.
    for (ptrdiff_t y = 0; y < height(); ++y) std::memcpy(yuy2 + y * rowBytes, frame + y * row, static_cast<size_t>(row));
    return true;
}
