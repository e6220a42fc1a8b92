// Reads YUV4MPEG2 streams of planar 4:2:2 frames (colour space C422) and
// hands each frame out packed as YUY2, the way the host delivers frames.
#ifndef ZARVO_TOOLS_HOST_Y4M_READER_H
#define ZARVO_TOOLS_HOST_Y4M_READER_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// What a stream's header says beyond the frame size, in its own words: the
// rate ("30000:1001"), the interlacing ("p", "t", "b", "m") and the pixel
// aspect ("1:1"). Defaults where the header is silent or says "unknown".
struct VideoFormat {
    std::string rate = "25:1";
    std::string interlace = "p";
    std::string aspect = "1:1";
};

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
    Result ReadFrame(std::vector<uint8_t>& yuy2, std::string& error) {
        return ReadFrame(yuy2, width_, height_, error);
    }
    // Into a frame padded to paddedWidth x paddedHeight (FillPadding).
    Result ReadFrame(std::vector<uint8_t>& yuy2, int32_t paddedWidth, int32_t paddedHeight, std::string& error);

    int32_t width() const { return width_; }
    const VideoFormat& format() const { return format_; }
    int32_t height() const { return height_; }
    int32_t framesRead() const { return framesRead_; }
    int64_t bytesRead() const { return bytesRead_; }

private:
    enum LineResult { LineRead, LineTooLong, StreamEnded };
    LineResult ReadLine(std::string& line);
    bool ReadHeaderLine(std::string& header, std::string& error);
    bool ReadFields(const std::string& header, std::string& colourSpace, std::string& error);
    bool CheckFormat(const std::string& colourSpace, std::string& error) const;

    FILE* stream_ = nullptr;
    int32_t width_ = 0, height_ = 0;
    VideoFormat format_;
    int32_t framesRead_ = 0;
    int64_t bytesRead_ = 0;
    std::vector<uint8_t> planes_;
};

#endif
