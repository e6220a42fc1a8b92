// A file of raw planar 4:2:0 frames, as the plug-in writes them (.zarvo),
// as a frame source: at the size --size gives or the probe tells, at the
// rate --rate gives, since the file holds neither. Each chroma row is
// handed for both rows of its pair, so that the plug-in gives the file's
// own planes back.
#ifndef ZARVO_TOOLS_ZARVO_HOST_INPUT_RAW_SOURCE_H
#define ZARVO_TOOLS_ZARVO_HOST_INPUT_RAW_SOURCE_H

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/zarvo-host/input/frame_source.h"

class RawSource : public FrameSource {
public:
    // `frames` frames of `width` x `height` from the start of `stream`, at
    // most `limit` of them (-1: all).
    RawSource(FILE* stream, int32_t width, int32_t height, int64_t frames, int32_t limit, const std::string& rate);

    int32_t frameCount() const override { return count_; }
    const uint8_t* Frame(int32_t index) override;
    bool FrameInto(int32_t index, uint8_t* yuy2, ptrdiff_t rowBytes) override;
    InputProgress progress() const override;

private:
    FILE* stream_;
    int32_t count_;
    int32_t next_ = 0;  // the frame the stream stands at
    std::vector<uint8_t> planes_, frame_;
    std::string error_;
};

#endif
