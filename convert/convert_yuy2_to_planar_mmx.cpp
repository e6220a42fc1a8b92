// Converts YUY2 to planar 4:2:0 sixteen pixels a step with MMX: one pass over
// the upper row for its luma and the pair's chroma, one over the lower row for
// its luma.
//
// This is the only file built with MMX enabled, so that the rest of the module
// runs on processors without it.
#include "convert/frame_converters.h"

#include <mmintrin.h>
#include <cstring>

namespace {

// Frames come from the host at any alignment; memcpy keeps the 8-byte
// accesses well defined and still compiles to a single movq.
inline __m64 Load8(const uint8_t* p) {
    __m64 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store8(uint8_t* p, __m64 v) {
    std::memcpy(p, &v, sizeof v);
}

// (upper + lower + 1) >> 1 on the chroma byte of every 16-bit lane. Adding 1
// is done by subtracting the all-ones register.
inline __m64 ChromaMean(__m64 upper, __m64 lower, __m64 minusOne) {
    const __m64 sum = _mm_add_pi16(_mm_srli_pi16(upper, 8), _mm_srli_pi16(lower, 8));
    return _mm_srai_pi16(_mm_sub_pi16(sum, minusOne), 1);
}

// The luma bytes of 16 pixels (32 source bytes) packed into 16 bytes.
inline void StoreLuma16(uint8_t* luma, const uint8_t* source, __m64 lowByteMask) {
    const __m64 y0 = _mm_and_si64(Load8(source), lowByteMask);
    const __m64 y1 = _mm_and_si64(Load8(source + 8), lowByteMask);
    const __m64 y2 = _mm_and_si64(Load8(source + 16), lowByteMask);
    const __m64 y3 = _mm_and_si64(Load8(source + 24), lowByteMask);
    Store8(luma, _mm_packs_pu16(y0, y1));
    Store8(luma + 8, _mm_packs_pu16(y2, y3));
}

}  // namespace

void ConvertYuy2ToPlanarMmx(uint8_t* destination, const uint8_t* source,
                            int32_t width, int32_t height) {
    const ptrdiff_t rowBytes = 2 * static_cast<ptrdiff_t>(width);
    uint8_t* luma = destination;
    uint8_t* cb = destination + PlanarCbOffset(width, height);
    uint8_t* cr = destination + PlanarCrOffset(width, height);
    const uint8_t* src = source;

    const __m64 minusOne = _mm_cmpeq_pi8(_mm_setzero_si64(), _mm_setzero_si64());
    const __m64 lowByteMask = _mm_srli_pi16(minusOne, 8);

    const int32_t blocks = width / 16;
    int32_t rowPairs = height / 2;
    do {
        // Upper row: the pair's chroma, then the upper luma.
        int32_t n = blocks;
        do {
            const uint8_t* lower = src + rowBytes;
            const __m64 s0 = ChromaMean(Load8(src), Load8(lower), minusOne);
            const __m64 s1 = ChromaMean(Load8(src + 8), Load8(lower + 8), minusOne);
            const __m64 s2 = ChromaMean(Load8(src + 16), Load8(lower + 16), minusOne);
            const __m64 s3 = ChromaMean(Load8(src + 24), Load8(lower + 24), minusOne);
            // Each holds Cb, Cr, Cb, Cr, ... for four pixel pairs.
            const __m64 c01 = _mm_packs_pu16(s0, s1);
            const __m64 c23 = _mm_packs_pu16(s2, s3);
            Store8(cb, _mm_packs_pu16(_mm_and_si64(c01, lowByteMask),
                                      _mm_and_si64(c23, lowByteMask)));
            Store8(cr, _mm_packs_pu16(_mm_srli_pi16(c01, 8), _mm_srli_pi16(c23, 8)));
            cb += 8;
            cr += 8;
            StoreLuma16(luma, src, lowByteMask);
            src += 32;
            luma += 16;
        } while (--n != 0);

        // Lower row: its luma only; src now stands at its start.
        n = blocks;
        do {
            StoreLuma16(luma, src, lowByteMask);
            src += 32;
            luma += 16;
        } while (--n != 0);
    } while (--rowPairs != 0);

    // The x87 registers double as the MMX ones; free them for the caller's
    // floating point.
    _mm_empty();
}
