// --pad for every source: its frames padded to the next multiples of 16 by
// repeating the last column and the last row, as the plug-in needs them.
// OUTPUT gets them cropped back (output/frame_cutter.h).
#ifndef ZARVO_TOOLS_ZARVO_HOST_INPUT_PADDED_FRAMES_H
#define ZARVO_TOOLS_ZARVO_HOST_INPUT_PADDED_FRAMES_H

#include <memory>
#include <vector>

#include "tools/zarvo-host/cli/frame_size.h"
#include "tools/zarvo-host/input/frame_source.h"

// `frame` holds paddedHeight rows of 2 * paddedWidth bytes, the first
// `height` of them filled `width` pixels wide: the rest is filled by
// repeating the last column (its luma, its pair's chroma) and the last row.
void FillPadding(uint8_t* frame, int32_t width, int32_t height, int32_t paddedWidth, int32_t paddedHeight);

class PaddedFrames : public FrameSource {
public:
    // `inner`'s width and height are even.
    explicit PaddedFrames(std::unique_ptr<FrameSource> inner);

    int32_t frameCount() const override { return inner_->frameCount(); }
    const uint8_t* Frame(int32_t index) override;
    void ReadAhead() override { inner_->ReadAhead(); }
    InputProgress progress() const override { return inner_->progress(); }

private:
    std::unique_ptr<FrameSource> inner_;
    std::vector<uint8_t> frame_;
};

#endif
