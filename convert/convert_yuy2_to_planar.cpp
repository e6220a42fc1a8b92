// Converts YUY2 to planar 4:2:0 one 2x2 block at a time: luma copied, chroma
// the rounded mean of the two rows.
#include "convert/frame_converters.h"

void ConvertYuy2ToPlanar(uint8_t* destination, const uint8_t* source,
                         int32_t width, int32_t height) {
    const ptrdiff_t w = width;
    const ptrdiff_t pairRows = height / 2;
    const ptrdiff_t pairColumns = width / 2;
    uint8_t* const lumaPlane = destination;
    uint8_t* const cbPlane = destination + PlanarCbOffset(width, height);
    uint8_t* const crPlane = destination + PlanarCrOffset(width, height);

    for (ptrdiff_t k = 0; k < pairRows; ++k) {
        const uint8_t* upper = source + 2 * w * (2 * k);
        const uint8_t* lower = upper + 2 * w;
        uint8_t* lumaUpper = lumaPlane + w * (2 * k);
        uint8_t* lumaLower = lumaUpper + w;
        for (ptrdiff_t m = 0; m < pairColumns; ++m) {
            const ptrdiff_t t = 4 * m;
            lumaUpper[2 * m] = upper[t];
            lumaUpper[2 * m + 1] = upper[t + 2];
            lumaLower[2 * m] = lower[t];
            lumaLower[2 * m + 1] = lower[t + 2];
            int cb = (upper[t + 1] + lower[t + 1] + 1) / 2;
            int cr = (upper[t + 3] + lower[t + 3] + 1) / 2;
            // The largest mean is 255, so the limit never bites; it is kept
            // because the routine is defined with it.
            cb = cb > 255 ? 255 : cb;
            cr = cr > 255 ? 255 : cr;
            cbPlane[pairColumns * k + m] = static_cast<uint8_t>(cb);
            crPlane[pairColumns * k + m] = static_cast<uint8_t>(cr);
        }
    }
}
