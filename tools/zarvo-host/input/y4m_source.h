// A YUV4MPEG2 stream as a frame source, read in order and one frame ahead.
// Why: frameCount says one more while another frame follows, so the plug-in
// stops after the last one without a length a stream does not have.
#ifndef ZARVO_TOOLS_ZARVO_HOST_INPUT_Y4M_SOURCE_H
#define ZARVO_TOOLS_ZARVO_HOST_INPUT_Y4M_SOURCE_H

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/zarvo-host/input/frame_source.h"
#include "tools/zarvo-host/input/y4m_reader.h"

class Y4mSource : public FrameSource {
public:
    // Reads the header and the first frame; `head`, what was read of the
    // header already. nullptr, with the reason, when the stream is not one
    // zarvo-host reads or its first frame is cut. `streamBytes`: the
    // input's size when it is a file, else -1; `limit`: the most frames to
    // hand out, -1 for all. `givenRate`: --rate as N:D, for a stream
    // whose header says no rate; "" when none was given.
    static std::unique_ptr<Y4mSource> Open(FILE* stream, int64_t streamBytes, int32_t limit, std::string& error,
                                           const std::string& head = "", const std::string& givenRate = "",
                                           std::string* ffmpegArgs = nullptr);

    // Until the frame after the last one handed out is read, one more may
    // follow.
    int32_t frameCount() const override { return handedOut_ + (haveNext_ || readPending_ ? 1 : 0); }
    // Only the next index in order; an earlier frame is gone.
    const uint8_t* Frame(int32_t index) override;
    bool FrameInto(int32_t index, uint8_t* yuy2, ptrdiff_t rowBytes) override;
    void ReadAhead() override;
    InputProgress progress() const override;

private:
    Y4mSource(Y4mReader reader, int64_t streamBytes, int32_t limit);
    int32_t KnownTotal() const;
    Y4mReader reader_;
    int64_t streamBytes_;
    int64_t headerBytes_ = 0;
    int32_t limit_;
    std::vector<uint8_t> frame_;
    bool haveNext_ = false;
    bool readPending_ = false;  // a frame was handed out since the last read
    int32_t handedOut_ = 0;
    std::string error_;
};

#endif
