/*
 * Stands in for both conversion routines: each passes its letter and mark to Note, which logs the
 * letter and fills the planar frame without the source being read.
 */
#include "tests/support/counting_converters.h"

#include <cstring>

#include "convert/frame_converters.h"

namespace {

void Note(char letter, uint8_t mark, uint8_t* destination, int32_t width, int32_t height) {
    ConversionsRun() += letter;
    std::memset(destination, mark, static_cast<size_t>(PlanarFrameBytes(width, height)));
}

}  // namespace

std::string& ConversionsRun() {
    // One string for the whole program; letters pile up until a caller clears it.
    static std::string run;
    return run;
}

void ConvertYuy2ToPlanar(uint8_t* destination, const uint8_t*, int32_t width, int32_t height) {
    Note('p', kPortableMark, destination, width, height);
}

void ConvertYuy2ToPlanarMmx(uint8_t* destination, const uint8_t*, int32_t width, int32_t height) {
    Note('b', kBlockMark, destination, width, height);
}
