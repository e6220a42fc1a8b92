#include "tools/zarvo-host/input/padded_frames.h"

#include <cstring>

#include "convert/frame_converters.h"

namespace {

// The inner source's, at the padded size: its own picture stays inside.
SourceShape Padded(const SourceShape& inner) {
    SourceShape shape = inner;
    shape.width = PaddedSide(inner.width);
    shape.height = PaddedSide(inner.height);
    return shape;
}

}  // namespace

PaddedFrames::PaddedFrames(std::unique_ptr<FrameSource> inner)
    : FrameSource(Padded(inner->shape())), inner_(std::move(inner)) {
    frame_.resize(static_cast<size_t>(PackedFrameBytes(width(), height())));
}

void FillPadding(uint8_t* frame, int32_t width, int32_t height, int32_t paddedWidth, int32_t paddedHeight) {
    const ptrdiff_t inRow = 2 * static_cast<ptrdiff_t>(width), outRow = 2 * static_cast<ptrdiff_t>(paddedWidth);
    for (ptrdiff_t y = 0; inRow < outRow && y < height; ++y) {
        uint8_t* row = frame + y * outRow;
        // The last pixel again: its luma twice, with its pair's chroma.
        const uint8_t* last = row + inRow - 4;
        const uint8_t pair[4] = {last[2], last[1], last[2], last[3]};
        for (ptrdiff_t x = inRow; x < outRow; x += 4) std::memcpy(row + x, pair, 4);
    }
    for (ptrdiff_t y = height; y < paddedHeight; ++y) {
        std::memcpy(frame + y * outRow, frame + (height - 1) * outRow, static_cast<size_t>(outRow));
    }
}

const uint8_t* PaddedFrames::Frame(int32_t index) {
    // The source writes straight into the padded frame: a stream packs its
    // rows there as it reads them.
    if (!inner_->FrameInto(index, frame_.data(), 2 * static_cast<ptrdiff_t>(width()))) return nullptr;
    FillPadding(frame_.data(), inner_->width(), inner_->height(), width(), height());
    return frame_.data();
}
