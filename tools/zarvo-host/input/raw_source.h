// Raw planar 4:2:0 frames (a .zarvo, a .yuv, or --input-format raw) as a
// frame source, read in order from a file, a FIFO or standard input: at the
// size --size gives or the probe tells, at the rate --rate gives (unknown
// without it), since the frames hold neither. Each chroma row is handed for
// both rows of its pair, so that the plug-in gives the input's own planes
// back. The bytes read to tell what the input is come first: no byte of it
// is lost. A last frame cut short ends the source with the bytes left over.
#ifndef ZARVO_TOOLS_ZARVO_HOST_INPUT_RAW_SOURCE_H
#define ZARVO_TOOLS_ZARVO_HOST_INPUT_RAW_SOURCE_H

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/zarvo-host/input/frame_source.h"

class RawSource : public FrameSource {
public:
    // Frames of `width` x `height` from `first` (bytes of the input already
    // read), then from `stream`, at most `limit` (-1: all); `wholeFrames`
    // the count a file holds, -1 for a stream of unknown length. `rate`
    // "N:D", or "0:0" for unknown.
    RawSource(FILE* stream, std::string first, int32_t width, int32_t height, int64_t wholeFrames, int32_t limit,
              const std::string& rate);

    int32_t frameCount() const override { return handedOut_ + (haveNext_ || readPending_ ? 1 : 0); }
    const uint8_t* Frame(int32_t index) override;
    bool FrameInto(int32_t index, uint8_t* yuy2, ptrdiff_t rowBytes) override;
    void ReadAhead() override;
    InputProgress progress() const override;

private:
    size_t Read(uint8_t* into, size_t bytes);

    FILE* stream_;
    std::string first_;
    size_t firstUsed_ = 0;
    int64_t wholeFrames_;
    int32_t limit_;
    int32_t handedOut_ = 0;
    bool haveNext_ = false, readPending_ = true, ended_ = false;
    std::vector<uint8_t> planes_, frame_;
    std::string error_;
};

#endif
