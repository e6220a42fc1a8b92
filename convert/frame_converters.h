// Frame conversion: packed 4:2:2 YUY2 frames in, planar 4:2:0 frames out.
//
// PackedFrame (source, read only): width x height pixels, rows one after
// another, 2 * width bytes each, no gaps. Every 4 bytes hold a pixel pair:
// Y of the left pixel, Cb of the pair, Y of the right pixel, Cr of the pair.
//
// PlanarFrame (destination): one buffer of width * height * 3 / 2 bytes,
// three planes without gaps:
//   Y  at 0                                  width x height, one per pixel
//   Cb at width * height                     (width / 2) x (height / 2)
//   Cr at width * height + width * height / 4  (width / 2) x (height / 2)
// Sample values are copied or averaged, never scaled or matrixed.
#ifndef ZARVO_CONVERT_FRAME_CONVERTERS_H
#define ZARVO_CONVERT_FRAME_CONVERTERS_H

#include <cstddef>
#include <cstdint>

// Every converter has this signature. It writes all of destination, reads all
// of source, keeps no pointer to either, allocates nothing and cannot fail.
typedef void (*FrameConverter)(uint8_t* destination, const uint8_t* source,
                               int32_t width, int32_t height);

// Portable reference; any even width and height, 0 writes nothing.
void ConvertYuy2ToPlanar(uint8_t* destination, const uint8_t* source,
                         int32_t width, int32_t height);

// MMX block routine, 16 pixels a step, the same bytes as the portable one.
// Needs width a positive multiple of 16 and height a positive even number.
void ConvertYuy2ToPlanarMmx(uint8_t* destination, const uint8_t* source,
                            int32_t width, int32_t height);

// Entry 0 is the portable routine, entry 1 the MMX routine.
extern const FrameConverter FrameConverters[2];

// Index into FrameConverters: 0 at load, then set by the processor probe.
// Callers look the entry up afresh for every frame.
extern int32_t HasMmx;

// Frame sizes in bytes for non-negative sizes, computed in 64 bits so that
// no 32-bit size overflows them.
inline int64_t PackedFrameBytes(int32_t width, int32_t height) {
    return int64_t{2} * width * height;
}
inline int64_t PlanarFrameBytes(int32_t width, int32_t height) {
    // Unsigned: 3 * width * height passes INT64_MAX before the halving.
    return static_cast<int64_t>(uint64_t{3} * static_cast<uint32_t>(width) *
                                static_cast<uint32_t>(height) / 2);
}
inline int64_t PlanarCbOffset(int32_t width, int32_t height) {
    return int64_t{width} * height;
}
inline int64_t PlanarCrOffset(int32_t width, int32_t height) {
    return int64_t{width} * height + int64_t{width} * height / 4;
}

#endif
