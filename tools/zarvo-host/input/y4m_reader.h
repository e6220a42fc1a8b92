// Reads YUV4MPEG2 streams of planar 8-bit 4:2:0 or 4:2:2 frames and hands
// each frame out packed as YUY2, the way the host delivers frames.
#ifndef ZARVO_TOOLS_ZARVO_HOST_INPUT_Y4M_READER_H
#define ZARVO_TOOLS_ZARVO_HOST_INPUT_Y4M_READER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/zarvo-host/input/video_format.h"

class Y4mReader {
public:
    enum Result { Frame, End, Error };
    // The largest width or height accepted: 8K and more, not a header's whim.
    static constexpr int32_t kMaxSide = 8192;
    // The longest header or FRAME line read, without its line end.
    static constexpr size_t kMaxLine = 4096;

    // Reads the stream header, of which `head` was read already. False,
    // with the reason in `error`, when it is not YUV4MPEG2 in a layout
    // zarvo-host reads, of an even width.
    bool Open(FILE* stream, const std::string& head, std::string& error);
    bool Open(FILE* stream, std::string& error) { return Open(stream, "", error); }

    // Reads the next frame's planes.
    Result ReadFrame(std::string& error);
    // The frame last read, as YUY2 rows `rowBytes` apart.
    void Pack(uint8_t* yuy2, ptrdiff_t rowBytes) const;
    // Reads the next frame into `yuy2` (2 * width * height bytes).
    Result ReadFrame(std::vector<uint8_t>& yuy2, std::string& error);

    int32_t width() const { return width_; }
    // Its rate is the F field's when that is a rate; see rateKnown.
    const VideoFormat& format() const { return format_; }
    // The F field as the header gave it, "" without one, and whether it is
    // a rate: F0:0 says the rate is unknown, and F30000:0 or F29.97 say
    // nothing at all.
    const std::string& rateField() const { return rateField_; }
    bool rateKnown() const { return rateKnown_; }
    // After a refusal of the layout: the -pix_fmt that converts the stream
    // to one zarvo-host reads ("yuv420p"); "" after any other.
    const std::string& convertTo() const { return convertTo_; }
    int32_t height() const { return height_; }
    int32_t framesRead() const { return framesRead_; }
    int64_t bytesRead() const { return bytesRead_; }
    // One frame's planes, without its FRAME line.
    int64_t frameBytes() const { return static_cast<int64_t>(planes_.size()); }

private:
    enum LineResult { LineRead, LineTooLong, StreamEnded };
    LineResult ReadLine(std::string& line, const std::string& head = "");
    bool ReadHeaderLine(const std::string& head, std::string& header, std::string& error);
    bool ReadFields(const std::string& header, std::string& colourSpace, std::string& error);
    bool CheckFormat(const std::string& colourSpace, std::string& error);

    FILE* stream_ = nullptr;
    int32_t width_ = 0, height_ = 0;
    VideoFormat format_;
    std::string rateField_;
    std::string convertTo_;
    bool rateKnown_ = false;
    int32_t framesRead_ = 0;
    int64_t bytesRead_ = 0;
    int chromaRowShift_ = 0;  // 1 for 4:2:0: a chroma row for each row pair
    size_t chromaBytes_ = 0;  // one chroma plane
    std::vector<uint8_t> planes_;
};

#endif
