// The plug-in's bytes as OUTPUT's frames, beneath every writer: cut by count,
// never by how the plug-in split its calls, and cropped back after --pad.
#ifndef ZARVO_TOOLS_ZARVO_HOST_OUTPUT_FRAME_CUTTER_H
#define ZARVO_TOOLS_ZARVO_HOST_OUTPUT_FRAME_CUTTER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tools/zarvo-host/output/frame_writer.h"

struct OutputShape {
    int32_t planeWidth = 0, planeHeight = 0;  // the plug-in's frames
    OutputStream stream;                      // OUTPUT's: the same size, or smaller
    const WriterEntry* writer = nullptr;
};

// Writes what it is given, and says how much it took: less than asked
// means the write failed.
using ByteSink = std::function<size_t(const uint8_t* data, size_t bytes)>;

class FrameCutter : private WriterSink {
public:
    FrameCutter(const OutputShape& shape, ByteSink sink);

    // Once OUTPUT is open. Each returns false when the sink failed; nothing
    // more is written then.
    bool Start();
    // The next `bytes` of the plug-in's stream.
    bool Take(const uint8_t* data, size_t bytes);
    // The plug-in closes OUTPUT.
    bool End();

    // OUTPUT's frame bytes the sink took, without headers and frame lines:
    // whole frames times their size, and what there is of the next.
    int64_t frameBytesWritten() const { return frameBytesWritten_; }
    // The plug-in's frames taken whole and written.
    int64_t framesTaken() const { return framesTaken_; }

private:
    bool Bytes(const uint8_t* data, size_t bytes) override;
    bool FrameBytes(const uint8_t* data, size_t bytes) override;
    bool FrameLine(const uint8_t* data, size_t bytes, size_t frameBytes) override;
    bool TakeWhole(const uint8_t* data, size_t bytes);
    bool TakeCropped(const uint8_t* data, size_t bytes);
    bool EmitCropped(const uint8_t* plane);
    bool EmitCroppedBytes(const uint8_t* plane);
    void Crop(const uint8_t* plane);

    OutputShape shape_;
    ByteSink sink_;
    std::unique_ptr<FrameWriter> writer_;
    bool cropping_;
    size_t planeBytes_;           // one of the plug-in's frames
    size_t inFrame_ = 0;          // bytes of the plug-in's current frame so far
    std::vector<uint8_t> plane_;  // the plug-in's frame, when cropping
    std::vector<uint8_t> cropped_;
    int64_t frameBytesWritten_ = 0;
    int64_t framesTaken_ = 0;
    bool failed_ = false;
};

#endif
