// One output format: what OUTPUT holds around the plug-in's 4:2:0 frames,
// given whole frames' bytes in order; one file and one row of
// writer_table.cpp.
#ifndef ZARVO_TOOLS_ZARVO_HOST_OUTPUT_FRAME_WRITER_H
#define ZARVO_TOOLS_ZARVO_HOST_OUTPUT_FRAME_WRITER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "tools/zarvo-host/input/video_format.h"

// OUTPUT's frames: their size and what the input said of them.
struct OutputStream {
    int32_t width = 0, height = 0;
    VideoFormat format;
};

// Where a writer's bytes go. Frame bytes are counted as OUTPUT's frames; the
// rest (headers, frame lines) is not, but for a line that stands for a
// whole frame. False once a write fell short.
class WriterSink {
public:
    virtual bool Bytes(const uint8_t* data, size_t bytes) = 0;
    virtual bool FrameBytes(const uint8_t* data, size_t bytes) = 0;
    // `bytes` that describe a whole frame of `frameBytes` in its place (its
    // checksum): the frame counts as written once they are.
    virtual bool FrameLine(const uint8_t* data, size_t bytes, size_t frameBytes) = 0;

protected:
    ~WriterSink() = default;
};

class FrameWriter {
public:
    virtual ~FrameWriter() = default;
    // Once OUTPUT is open, before any frame.
    virtual bool Start(WriterSink&) { return true; }
    // Before the first byte of each frame.
    virtual bool BeginFrame(WriterSink&) { return true; }
    // The next run of the frame's bytes: Y, then Cb, then Cr.
    virtual bool FrameBytes(const uint8_t* data, size_t bytes, WriterSink& out) { return out.FrameBytes(data, bytes); }
    // When the plug-in closes OUTPUT.
    virtual bool End(WriterSink&) { return true; }
};

struct WriterEntry {
    const char* name;        // as --format and messages name it
    const char* extensions;  // the names it answers to, space-separated (".y4m")
    const char* help;        // what it writes, for --help
    bool describesItself;    // the bytes say their size and rate
    bool text;               // lines a terminal can show
    std::unique_ptr<FrameWriter> (*make)(const OutputStream& stream);
    // The size, the rate and the ffmpeg command that reads OUTPUT back, by
    // `outputWord`: its name as one word for the user's shell, or "-".
    std::string (*readBack)(const OutputStream& stream, const std::string& outputWord);
};

// Whether the input gave no rate (YUV4MPEG2's 0:0): a writer whose bytes
// say the rate cannot write it.
bool RateUnknown(const OutputStream& stream);

// "30000/1001", as ffmpeg takes it; "RATE" where it is unknown, the word
// the user puts the clip's own rate for.
std::string RateText(const OutputStream& stream);

#endif
