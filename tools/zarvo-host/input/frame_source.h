// Where an export's frames come from, as the plug-in asks for them: by
// index, with the request's frameCount read again before every frame.
#ifndef ZARVO_TOOLS_ZARVO_HOST_INPUT_FRAME_SOURCE_H
#define ZARVO_TOOLS_ZARVO_HOST_INPUT_FRAME_SOURCE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/zarvo-host/input/video_format.h"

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
    // The same frame into `yuy2`, its rows `rowBytes` apart (room for
    // padding). False when there is no such frame.
    virtual bool FrameInto(int32_t index, uint8_t* yuy2, ptrdiff_t rowBytes);

    // Where the source reads one frame ahead to know whether another
    // follows: reads it now. Called once a frame is written, so that what
    // has arrived reaches OUTPUT before the wait for more.
    virtual void ReadAhead() {}

    // The frame count known before the export, or -1 (a stream).
    virtual int32_t knownTotal() const { return -1; }
    // How far through its input the source is, 0..1; < 0 when not known.
    virtual double inputFraction() const { return -1; }
    // Why the input ended before its last frame; "" when it did not.
    virtual const std::string& inputError() const { return noError_; }
    // Frame() may wait on the input, for as long as its writer takes.
    virtual bool waitsOnInput() const { return false; }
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

#endif
