/*
 * Holds the converter table and its index, which starts out portable.
 */
#include "convert/frame_converters.h"

const FrameConverter FrameConverters[2] = {
    ConvertYuy2ToPlanar,
    ConvertYuy2ToPlanarMmx,
};

int32_t HasMmx = 0;
