// Where an export's frames come from, as the plug-in asks for them: by
// index, with the request's frameCount read again before every frame. What
// a source is stays fixed once it is open (SourceShape); the calls are the
// few an export makes, so that padding wraps any source.
#ifndef ZARVO_TOOLS_ZARVO_HOST_INPUT_FRAME_SOURCE_H
#define ZARVO_TOOLS_ZARVO_HOST_INPUT_FRAME_SOURCE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/zarvo-host/input/video_format.h"

struct SourceShape {
    int32_t width = 0, height = 0;  // the frames, as the plug-in gets them
    // The picture inside them: smaller than the frames where they are padded.
    int32_t pictureWidth = 0, pictureHeight = 0;
    VideoFormat format;
    int32_t knownTotal = -1;    // the frame count known before the export, or -1 (a stream)
    bool waitsOnInput = false;  // a frame may wait on the input, for as long as its writer takes
    // What the user should know of the input before the export: a rate
    // it does not know, a size its picture does not bear out.
    std::vector<std::string> notes;
};

// How far through its input a source is, and why it ended early.
struct InputProgress {
    double fraction = -1;  // 0..1; < 0 when not known
    std::string error;     // why the input ended before its last frame; "" when it did not
};

class FrameSource {
public:
    virtual ~FrameSource() = default;

    const SourceShape& shape() const { return shape_; }
    void AddNotes(const std::vector<std::string>& notes) { shape_.notes.insert(shape_.notes.end(), notes.begin(), notes.end()); }
    int32_t width() const { return shape_.width; }
    int32_t height() const { return shape_.height; }

    // What the request's frameCount must say now.
    virtual int32_t frameCount() const = 0;
    // Frame `index` as YUY2 (PackedFrameBytes bytes), valid until the next
    // call; nullptr when the source has no such frame.
    virtual const uint8_t* Frame(int32_t index) = 0;
    // The same frame into `yuy2`, its rows `rowBytes` apart (room for
    // padding). False when there is no such frame. A stream packs its rows
    // there as it reads them; other sources copy Frame's.
    virtual bool FrameInto(int32_t index, uint8_t* yuy2, ptrdiff_t rowBytes);
    // Where the source reads one frame ahead to know whether another
    // follows: reads it now. Called once a frame is written, so that what
    // has arrived reaches OUTPUT before the wait for more.
    virtual void ReadAhead() {}
    virtual InputProgress progress() const { return {}; }

protected:
    // The picture is the whole frame, until a source says otherwise.
    FrameSource(int32_t width, int32_t height) {
        shape_.width = shape_.pictureWidth = width;
        shape_.height = shape_.pictureHeight = height;
    }
    explicit FrameSource(const SourceShape& shape) : shape_(shape) {}

    SourceShape shape_;
};

#endif
