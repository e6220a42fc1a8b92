/*
 * Interleaves separate luma and chroma planes into YUY2 one row at a time. PackPlanarToYuy2 walks
 * the rows and picks each one's chroma row, while the row routine, chosen once per process, does
 * the byte work. The SSE2 routine hands its leftover pairs to the plain loop, so both give the
 * same bytes.
 */
#include "tools/zarvo-host/input/yuy2_packing.h"

#if defined(__SSE2__) || defined(__i386__)
#include <emmintrin.h>
// Also set for 32-bit x86 built without SSE2, where the routine may run only after HasSse2() says
// yes.
#define ZARVO_PACK_SSE2 1
#endif

namespace {

void PackRowPlainFrom(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, ptrdiff_t from, ptrdiff_t pairs,
                      uint8_t* out) {
    for (ptrdiff_t m = from; m < pairs; ++m) {
        out[4 * m] = y[2 * m];
        out[4 * m + 1] = cb[m];
        out[4 * m + 2] = y[2 * m + 1];
        out[4 * m + 3] = cr[m];
    }
}

void PackRowPlain(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, ptrdiff_t pairs, uint8_t* out) {
    PackRowPlainFrom(y, cb, cr, 0, pairs, out);
}

// 16 pixels at a time it costs a third of the byte loop, which keeps
// zarvo-host as fast as the tools it sits between. Every x86-64 processor
// has SSE2; a 32-bit one is asked.
#if defined(ZARVO_PACK_SSE2)
#if !defined(__SSE2__)
__attribute__((target("sse2")))
#endif
void PackRowSse2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, ptrdiff_t pairs, uint8_t* out) {
    ptrdiff_t m = 0;
    // Eight pairs take 16 luma bytes and 8 of each chroma, and fill 32. With 45 pairs, 40 go
    // through here and 5 through the plain loop, so no load or store passes the row's end.
    for (; m + 8 <= pairs; m += 8) {
        const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + 2 * m));
        // Chroma becomes cb0 cr0 cb1 cr1 and so on; interleaving luma with that gives y0 cb0 y1
        // cr0, the low half for the first four pairs, the high half for the rest.
        const __m128i chroma = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + m)),
                                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + m)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * m), _mm_unpacklo_epi8(luma, chroma));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * m + 16), _mm_unpackhi_epi8(luma, chroma));
    }
    PackRowPlainFrom(y, cb, cr, m, pairs, out);
}

bool HasSse2() {
#if defined(__SSE2__)
    return true;
#else
    return __builtin_cpu_supports("sse2");
#endif
}
#endif

}  // namespace

#if defined(ZARVO_PACK_SSE2)
const RowPackers kRowPackers = {&PackRowPlain, &PackRowSse2};
#else
const RowPackers kRowPackers = {&PackRowPlain, nullptr};
#endif

PackRowCall ChosenRowPacker() {
#if defined(ZARVO_PACK_SSE2)
    static const PackRowCall chosen = HasSse2() ? kRowPackers.sse2 : kRowPackers.plain;
    return chosen;
#else
    return kRowPackers.plain;
#endif
}

void PackPlanarToYuy2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int32_t width, int32_t height,
                      int chromaRowShift, uint8_t* yuy2, ptrdiff_t rowBytes) {
    const PackRowCall pack = ChosenRowPacker();
    const ptrdiff_t pairs = width / 2;
    for (ptrdiff_t row = 0; row < height; ++row) {
        // With a shift of 1, luma rows 4 and 5 both take chroma row 2.
        const ptrdiff_t chroma = (row >> chromaRowShift) * pairs;
        pack(y + row * width, cb + chroma, cr + chroma, pairs, yuy2 + row * rowBytes);
    }
}
