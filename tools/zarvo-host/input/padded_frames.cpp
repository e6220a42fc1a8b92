#include "tools/zarvo-host/input/padded_frames.h"

#include <cstring>

#include "convert/frame_converters.h"

int32_t PaddedSide(int32_t side) { return (side + 15) / 16 * 16; }

PaddedFrames::PaddedFrames(std::unique_ptr<FrameSource> inner)
    : FrameSource(PaddedSide(inner->width()), PaddedSide(inner->height())), inner_(std::move(inner)) {
    frame_.resize(static_cast<size_t>(PackedFrameBytes(width(), height())));
}

const uint8_t* PaddedFrames::Frame(int32_t index) {
    const uint8_t* in = inner_->Frame(index);
    if (in == nullptr) return nullptr;
    const ptrdiff_t inRow = 2 * static_cast<ptrdiff_t>(inner_->width()), outRow = 2 * static_cast<ptrdiff_t>(width());
    const ptrdiff_t rows = inner_->height();
    for (ptrdiff_t y = 0; y < rows; ++y) {
        uint8_t* out = frame_.data() + y * outRow;
        std::memcpy(out, in + y * inRow, static_cast<size_t>(inRow));
        // The last pixel again: its luma twice, with its pair's chroma.
        const uint8_t* last = out + inRow - 4;
        for (ptrdiff_t x = inRow; x < outRow; x += 4) {
            const uint8_t pair[4] = {last[2], last[1], last[2], last[3]};
            std::memcpy(out + x, pair, 4);
        }
    }
    for (ptrdiff_t y = rows; y < height(); ++y) {
        std::memcpy(frame_.data() + y * outRow, frame_.data() + (rows - 1) * outRow, static_cast<size_t>(outRow));
    }
    return frame_.data();
}
