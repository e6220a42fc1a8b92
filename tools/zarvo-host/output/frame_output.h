// How the plug-in's frames become OUTPUT's bytes. The plug-in writes planar
// 4:2:0 frames back to back; OUTPUT gets them as they are (raw), each behind
// a FRAME line after one YUV4MPEG2 header (--y4m), and cropped back to the
// input's size when zarvo-host padded the frames the plug-in saw (--pad).
// The plug-in's bytes are cut at frame boundaries by their count, never by
// how the plug-in split its calls.
#ifndef ZARVO_TOOLS_HOST_OUTPUT_FRAME_OUTPUT_H
#define ZARVO_TOOLS_HOST_OUTPUT_FRAME_OUTPUT_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/zarvo-host/input/y4m_reader.h"

struct OutputShape {
    int32_t planeWidth = 0, planeHeight = 0;  // the plug-in's frames
    int32_t width = 0, height = 0;            // OUTPUT's frames: the same, or smaller
    bool y4m = false;
    VideoFormat format;                        // for the YUV4MPEG2 header
};

// "YUV4MPEG2 W1920 H1080 F30000:1001 Ip A1:1 C420mpeg2\n": the plug-in's
// chroma sits on the even columns, as in the 4:2:2 frames it came from, and
// midway between the two rows of each pair.
std::string Y4mHeader(int32_t width, int32_t height, const VideoFormat& format);

// Writes what it is given, and says how much it took: less than asked
// means the write failed.
using ByteSink = std::function<size_t(const uint8_t* data, size_t bytes)>;

class FrameOutput {
public:
    explicit FrameOutput(const OutputShape& shape);

    // Once OUTPUT is open: the header, for YUV4MPEG2. False when the sink
    // failed.
    bool Start(const ByteSink& sink);
    // The next `bytes` of the plug-in's stream. False when the sink failed;
    // nothing more is written then.
    bool Take(const uint8_t* data, size_t bytes, const ByteSink& sink);

    // OUTPUT's frame bytes the sink took, without headers and FRAME lines:
    // whole frames times their size, and what there is of the next.
    int64_t frameBytesWritten() const { return frameBytesWritten_; }

private:
    bool Emit(const uint8_t* data, size_t bytes, bool frameBytes, const ByteSink& sink);
    bool TakeWhole(const uint8_t* data, size_t bytes, const ByteSink& sink);
    bool TakeCropped(const uint8_t* data, size_t bytes, const ByteSink& sink);
    bool EmitCropped(const uint8_t* plane, const ByteSink& sink);
    void Crop(const uint8_t* plane);

    OutputShape shape_;
    bool cropping_;
    size_t planeBytes_;           // one of the plug-in's frames
    size_t inFrame_ = 0;          // bytes of the plug-in's current frame so far
    std::vector<uint8_t> plane_;  // the plug-in's frame, when cropping
    std::vector<uint8_t> cropped_;
    int64_t frameBytesWritten_ = 0;
    bool failed_ = false;
};

#endif
