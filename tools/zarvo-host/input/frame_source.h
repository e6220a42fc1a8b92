// Where an export's frames come from: the built-in test pattern, or a
// YUV4MPEG2 4:2:2 stream. The plug-in asks for frames by index and reads the
// request's frameCount before every frame; a source answers both.
#ifndef ZARVO_TOOLS_HOST_FRAME_SOURCE_H
#define ZARVO_TOOLS_HOST_FRAME_SOURCE_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/zarvo-host/input/test_pattern.h"
#include "tools/zarvo-host/input/y4m_reader.h"

class FrameSource {
public:
    virtual ~FrameSource() = default;

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }

    // What the request's frameCount must say now.
    virtual int32_t frameCount() const = 0;
    // Frame `index` as YUY2 (PackedFrameBytes bytes), valid until the next
    // call; nullptr when the source has no such frame.
    virtual const uint8_t* Frame(int32_t index) = 0;

    // The frame count known before the export, or -1 (a stream).
    virtual int32_t knownTotal() const { return -1; }
    // How far through its input the source is, 0..1; < 0 when not known.
    virtual double inputFraction() const { return -1; }
    // Why the input ended before its last frame; "" when it did not.
    virtual const std::string& inputError() const { return noError_; }
    // Frame() may wait on the input, for as long as its writer takes.
    virtual bool waitsOnInput() const { return false; }
    // The rate, interlacing and aspect the frames carry.
    virtual const VideoFormat& format() const = 0;
    // The picture inside the frames: smaller than the frames where they are
    // padded.
    virtual int32_t pictureWidth() const { return width(); }
    virtual int32_t pictureHeight() const { return height(); }

protected:
    FrameSource(int32_t width, int32_t height) : width_(width), height_(height) {}

private:
    int32_t width_, height_;
    std::string noError_;
};

// `count` frames of the named test pattern ("bars" or "noise"), any index in
// any order. std::bad_alloc when there is no memory for a frame.
class PatternFrames : public FrameSource {
public:
    PatternFrames(const std::string& name, int32_t width, int32_t height, int32_t count,
                  const std::string& rate = "25:1");

    int32_t frameCount() const override { return count_; }
    const uint8_t* Frame(int32_t index) override;
    int32_t knownTotal() const override { return count_; }
    const VideoFormat& format() const override { return format_; }

private:
    TestPattern pattern_;
    int32_t count_;
    VideoFormat format_;
};

// The frames of a YUV4MPEG2 stream, read in order and one ahead: frameCount
// is the number handed out so far, plus one while another frame follows, so
// that the plug-in stops after the last frame without being told a length
// that a stream does not have.
class StreamFrames : public FrameSource {
public:
    // Reads the header and the first frame. nullptr, with the reason, when
    // the stream is not one zarvo-host reads or its first frame is cut.
    // `streamBytes`: the input's size when it is a file, else -1; `limit`:
    // the most frames to hand out, -1 for all; `pad`: frames padded to
    // multiples of 16 as they are read (an odd width or height is not).
    static std::unique_ptr<StreamFrames> Open(FILE* stream, int64_t streamBytes, int32_t limit, bool pad,
                                              std::string& error);

    int32_t frameCount() const override { return handedOut_ + (haveNext_ ? 1 : 0); }
    // Only the next index in order; an earlier frame is gone.
    const uint8_t* Frame(int32_t index) override;
    double inputFraction() const override;
    const std::string& inputError() const override { return error_; }
    bool waitsOnInput() const override { return true; }
    const VideoFormat& format() const override { return reader_.format(); }
    int32_t pictureWidth() const override { return reader_.width(); }
    int32_t pictureHeight() const override { return reader_.height(); }

private:
    StreamFrames(int32_t width, int32_t height, int64_t streamBytes, int32_t limit);
    void ReadAhead();

    Y4mReader reader_;
    int64_t streamBytes_;
    int32_t limit_;
    std::vector<uint8_t> frame_, next_;
    bool haveNext_ = false;
    int32_t handedOut_ = 0;
    std::string error_;
};

#endif
