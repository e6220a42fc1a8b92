// Planar 4:2:2 or 4:2:0 packed into YUY2, as the host delivers frames: a plain
// row routine and an SSE2 one, picked once, as the converters are.
#ifndef ZARVO_TOOLS_ZARVO_HOST_INPUT_YUY2_PACKING_H
#define ZARVO_TOOLS_ZARVO_HOST_INPUT_YUY2_PACKING_H

#include <cstddef>
#include <cstdint>

// One row: `pairs` pixel pairs from y (2 * pairs bytes), cb and cr (pairs
// bytes each) into out (4 * pairs bytes). Writes nothing past the row.
typedef void (*PackRowCall)(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, ptrdiff_t pairs, uint8_t* out);

struct RowPackers {
    PackRowCall plain;  // the reference
    PackRowCall sse2;   // nullptr where it is not built
};
extern const RowPackers kRowPackers;

// SSE2 where this processor has it, else the plain routine; asked once.
PackRowCall ChosenRowPacker();

// A whole frame, row by row, through the chosen routine; each row of yuy2
// `rowBytes` apart (2 * width for a frame of its own size, more for one with
// room for padding). Luma row r takes chroma row r >> chromaRowShift: 0 for
// 4:2:2, 1 for 4:2:0, whose chroma rows serve both rows of their pair.
void PackPlanarToYuy2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int32_t width, int32_t height,
                      int chromaRowShift, uint8_t* yuy2, ptrdiff_t rowBytes);
inline void PackPlanar422ToYuy2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int32_t width,
                                int32_t height, uint8_t* yuy2) {
    PackPlanarToYuy2(y, cb, cr, width, height, 0, yuy2, 2 * static_cast<ptrdiff_t>(width));
}

#endif
