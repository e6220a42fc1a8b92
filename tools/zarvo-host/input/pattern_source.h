// The built-in test pattern as a frame source: any index in any order.
#ifndef ZARVO_TOOLS_ZARVO_HOST_INPUT_PATTERN_SOURCE_H
#define ZARVO_TOOLS_ZARVO_HOST_INPUT_PATTERN_SOURCE_H

#include "tools/zarvo-host/input/frame_source.h"
#include "tools/zarvo-host/input/pattern_frames.h"

class PatternSource : public FrameSource {
public:
    // `count` frames of the pattern `name` ("bars" or "noise");
    // std::bad_alloc when there is no memory for a frame.
    PatternSource(const std::string& name, int32_t width, int32_t height, int32_t count,
                  const std::string& rate = "25:1");

    int32_t frameCount() const override { return count_; }
    const uint8_t* Frame(int32_t index) override;

private:
    PatternFrames pattern_;
    int32_t count_;
};

#endif
