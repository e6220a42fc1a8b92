// Reads YUV4MPEG2 streams of planar 4:2:2 frames (colour space C422) and
// hands each frame out packed as YUY2, the way the host delivers frames.
#ifndef ZARVO_TOOLS_HOST_Y4M_READER_H
#define ZARVO_TOOLS_HOST_Y4M_READER_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Packs one planar 4:2:2 frame (Y, then Cb and Cr at half width) into YUY2.
void PackPlanar422ToYuy2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr,
                         int32_t width, int32_t height, uint8_t* yuy2);

class Y4mReader {
public:
    enum Result { Frame, End, Error };
    // The largest width or height accepted: 8K and more, not a header's whim.
    static constexpr int32_t kMaxSide = 8192;
    // The longest header or FRAME line read, without its line end.
    static constexpr size_t kMaxLine = 4096;

    // Reads the stream header. False, with the reason in `error`, when it is
    // not YUV4MPEG2 4:2:2 of an even width.
    bool Open(FILE* stream, std::string& error);

    // Reads the next frame into `yuy2` (2 * width * height bytes).
    Result ReadFrame(std::vector<uint8_t>& yuy2, std::string& error);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t framesRead() const { return framesRead_; }
    int64_t bytesRead() const { return bytesRead_; }

private:
    enum LineResult { LineRead, LineTooLong, StreamEnded };
    LineResult ReadLine(std::string& line);

    FILE* stream_ = nullptr;
    int32_t width_ = 0, height_ = 0;
    int32_t framesRead_ = 0;
    int64_t bytesRead_ = 0;
    std::vector<uint8_t> planes_;
};

#endif
