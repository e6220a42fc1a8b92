#include "tools/zarvo-host/input/y4m_reader.h"

#include <cstdint>
#include <new>
#include <sstream>

#include "convert/frame_converters.h"
#include "tools/zarvo-host/input/yuy2_packing.h"

Y4mReader::LineResult Y4mReader::ReadLine(std::string& line, const std::string& head) {
    line = head;
    bytesRead_ += static_cast<int64_t>(head.size());
    int c;
    while ((c = std::fgetc(stream_)) != EOF) {
        ++bytesRead_;
        if (c == '\n') return LineRead;
        if (line.size() >= kMaxLine) return LineTooLong;
        line.push_back(static_cast<char>(c));
    }
    return StreamEnded;
}

namespace {

// A W or H value: decimal digits only, and no more than a signed 32-bit
// count holds. Anything else is refused rather than wrapped or cut.
bool ParseSide(const std::string& text, int32_t& side) {
    if (text.empty() || text.size() > 10) return false;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value > INT32_MAX) return false;
    side = static_cast<int32_t>(value);
    return true;
}

// "N:D" with both numbers above 0; "0:0" is the header's way to say
// unknown.
bool IsRatio(const std::string& text) {
    int32_t n = 0, d = 0;
    const size_t colon = text.find(':');
    return colon != std::string::npos && ParseSide(text.substr(0, colon), n) && ParseSide(text.substr(colon + 1), d) &&
           n > 0 && d > 0;
}

}  // namespace

bool Y4mReader::ReadHeaderLine(const std::string& head, std::string& header, std::string& error) {
    const LineResult line = ReadLine(header, head);
    if (header.compare(0, 10, "YUV4MPEG2 ") != 0) {
        error = "not a YUV4MPEG2 stream (no 'YUV4MPEG2 ' header line)";
    } else if (line == LineTooLong) {
        error = "YUV4MPEG2 header line longer than " + std::to_string(kMaxLine) + " bytes";
    } else if (line == StreamEnded) {
        error = "YUV4MPEG2 header line has no end";
    }
    return error.empty();
}

bool Y4mReader::ReadFields(const std::string& header, std::string& colourSpace, std::string& error) {
    std::istringstream fields(header.substr(10));
    std::string field;
    // Without a C field the stream is 4:2:0.
    colourSpace = "420jpeg";
    while (fields >> field) {
        const char* value = field.c_str() + 1;
        switch (field[0]) {
        case 'W':
        case 'H':
            if (!ParseSide(value, field[0] == 'W' ? width_ : height_)) {
                error = "YUV4MPEG2 header field " + field + " is not a frame size";
                return false;
            }
            break;
        case 'C': colourSpace = value; break;
        case 'F':
            if (IsRatio(value)) format_.rate = value;
            break;
        case 'A':
            if (IsRatio(value)) format_.aspect = value;
            break;
        case 'I':
            if (field.size() == 2 && std::string("ptbm").find(field[1]) != std::string::npos) format_.interlace = value;
            break;
        default: break;  // extensions
        }
    }
    return true;
}

bool Y4mReader::CheckFormat(const std::string& colourSpace, std::string& error) const {
    const std::string size = std::to_string(width_) + "x" + std::to_string(height_);
    if (width_ <= 0 || height_ <= 0) {
        error = "YUV4MPEG2 header has no usable W and H";
    } else if (width_ > kMaxSide || height_ > kMaxSide) {
        // A header alone must not make the host reserve gigabytes.
        error = "YUV4MPEG2 frame " + size + " is larger than " + std::to_string(kMaxSide) + "x" +
                std::to_string(kMaxSide);
    } else if (colourSpace.compare(0, 4, "422p") == 0) {
        error = "YUV4MPEG2 colour space C" + colourSpace + ": " + colourSpace.substr(4) +
                "-bit 4:2:2; zarvo-host reads 8-bit 4:2:2 (C422); convert with -pix_fmt yuv422p";
    } else if (colourSpace != "422") {
        error = "YUV4MPEG2 colour space C" + colourSpace + " is not 4:2:2 (C422); convert with ffmpeg -pix_fmt yuv422p";
    } else if (width_ % 2 != 0) {
        error = "YUV4MPEG2 4:2:2 width " + std::to_string(width_) + " is odd";
    }
    return error.empty();
}

bool Y4mReader::Open(FILE* stream, const std::string& head, std::string& error) {
    stream_ = stream;
    std::string header, colourSpace;
    if (!ReadHeaderLine(head, header, error) || !ReadFields(header, colourSpace, error) || !CheckFormat(colourSpace, error)) {
        return false;
    }
    try {
        planes_.resize(static_cast<size_t>(width_) * height_ * 2);
    } catch (const std::bad_alloc&) {
        error = "not enough memory for a " + std::to_string(width_) + "x" + std::to_string(height_) + " frame";
        return false;
    }
    return true;
}

Y4mReader::Result Y4mReader::ReadFrame(std::string& error) {
    const int c = std::fgetc(stream_);
    if (c == EOF) return End;
    std::ungetc(c, stream_);
    std::string line;
    const LineResult result = ReadLine(line);
    if (result == LineTooLong) {
        error = "FRAME line of frame " + std::to_string(framesRead_) + " longer than " +
                std::to_string(kMaxLine) + " bytes";
        return Error;
    }
    if (result != LineRead || line.compare(0, 5, "FRAME") != 0) {
        error = "frame " + std::to_string(framesRead_) + " has no FRAME header";
        return Error;
    }
    const size_t got = std::fread(planes_.data(), 1, planes_.size(), stream_);
    bytesRead_ += static_cast<int64_t>(got);
    if (got != planes_.size()) {
        error = "input ends inside frame " + std::to_string(framesRead_) + " (" +
                std::to_string(got) + " of " + std::to_string(planes_.size()) + " bytes)";
        return Error;
    }
    ++framesRead_;
    return Frame;
}

void Y4mReader::Pack(uint8_t* yuy2, ptrdiff_t rowBytes) const {
    const size_t lumaBytes = static_cast<size_t>(width_) * height_;
    const uint8_t* y = planes_.data();
    const uint8_t* cb = y + lumaBytes;
    const uint8_t* cr = cb + lumaBytes / 2;
    PackPlanar422ToYuy2(y, cb, cr, width_, height_, yuy2, rowBytes);
}

Y4mReader::Result Y4mReader::ReadFrame(std::vector<uint8_t>& yuy2, std::string& error) {
    const Result result = ReadFrame(error);
    if (result != Frame) return result;
    yuy2.resize(static_cast<size_t>(PackedFrameBytes(width_, height_)));
    Pack(yuy2.data(), 2 * static_cast<ptrdiff_t>(width_));
    return Frame;
}
