#include "tools/zarvo-host/input/y4m_reader.h"

#include <cstdint>
#if defined(__SSE2__) || defined(__i386__)
#include <emmintrin.h>
#endif
#include <new>
#include <sstream>

#include "convert/frame_converters.h"

namespace {

void PackRowPlain(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int32_t from, int32_t pairs,
                  uint8_t* out) {
    for (int32_t m = from; m < pairs; ++m) {
        out[4 * m] = y[2 * m];
        out[4 * m + 1] = cb[m];
        out[4 * m + 2] = y[2 * m + 1];
        out[4 * m + 3] = cr[m];
    }
}

// Reading a stream is mostly this packing; 16 pixels at a time it costs a
// third of the byte loop, which keeps zarvo-host as fast as the tools it
// sits between. Every x86-64 processor has SSE2; a 32-bit one is asked.
#if defined(__SSE2__) || defined(__i386__)
#define ZARVO_PACK_SSE2 1
#if !defined(__SSE2__)
__attribute__((target("sse2")))
#endif
void PackRowSse2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int32_t pairs, uint8_t* out) {
    int32_t m = 0;
    for (; m + 8 <= pairs; m += 8) {
        const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + 2 * m));
        const __m128i chroma = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + m)),
                                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + m)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * m), _mm_unpacklo_epi8(luma, chroma));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * m + 16), _mm_unpackhi_epi8(luma, chroma));
    }
    PackRowPlain(y, cb, cr, m, pairs, out);
}

bool HasSse2() {
#if defined(__SSE2__)
    return true;
#else
    static const bool has = __builtin_cpu_supports("sse2");
    return has;
#endif
}
#endif

}  // namespace

void PackPlanar422ToYuy2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr,
                         int32_t width, int32_t height, uint8_t* yuy2) {
    const int32_t pairs = width / 2;
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* yRow = y + static_cast<size_t>(row) * width;
        const uint8_t* cbRow = cb + static_cast<size_t>(row) * pairs;
        const uint8_t* crRow = cr + static_cast<size_t>(row) * pairs;
        uint8_t* out = yuy2 + static_cast<size_t>(row) * 2 * width;
#if defined(ZARVO_PACK_SSE2)
        if (HasSse2()) {
            PackRowSse2(yRow, cbRow, crRow, pairs, out);
            continue;
        }
#endif
        PackRowPlain(yRow, cbRow, crRow, 0, pairs, out);
    }
}

Y4mReader::LineResult Y4mReader::ReadLine(std::string& line) {
    line.clear();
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

}  // namespace

bool Y4mReader::Open(FILE* stream, std::string& error) {
    stream_ = stream;
    std::string header;
    const LineResult line = ReadLine(header);
    if (header.compare(0, 10, "YUV4MPEG2 ") != 0) {
        error = "not a YUV4MPEG2 stream (no 'YUV4MPEG2 ' header line)";
        return false;
    }
    if (line == LineTooLong) {
        error = "YUV4MPEG2 header line longer than " + std::to_string(kMaxLine) + " bytes";
        return false;
    }
    if (line == StreamEnded) {
        error = "YUV4MPEG2 header line has no end";
        return false;
    }
    std::istringstream fields(header.substr(10));
    std::string field;
    // Without a C field the stream is 4:2:0.
    std::string colourSpace = "420jpeg";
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
        default: break;  // frame rate, interlacing, aspect, extensions
        }
    }
    if (width_ <= 0 || height_ <= 0) {
        error = "YUV4MPEG2 header has no usable W and H";
        return false;
    }
    // A header alone must not make the host reserve gigabytes.
    if (width_ > kMaxSide || height_ > kMaxSide) {
        error = "YUV4MPEG2 frame " + std::to_string(width_) + "x" + std::to_string(height_) +
                " is larger than " + std::to_string(kMaxSide) + "x" + std::to_string(kMaxSide);
        return false;
    }
    if (colourSpace != "422") {
        error = "YUV4MPEG2 colour space C" + colourSpace +
                " is not 4:2:2 (C422); convert with ffmpeg -pix_fmt yuv422p";
        return false;
    }
    if (width_ % 2 != 0) {
        error = "YUV4MPEG2 4:2:2 width " + std::to_string(width_) + " is odd";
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

Y4mReader::Result Y4mReader::ReadFrame(std::vector<uint8_t>& yuy2, std::string& error) {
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
    const size_t lumaBytes = static_cast<size_t>(width_) * height_;
    const uint8_t* y = planes_.data();
    const uint8_t* cb = y + lumaBytes;
    const uint8_t* cr = cb + lumaBytes / 2;
    yuy2.resize(static_cast<size_t>(PackedFrameBytes(width_, height_)));
    PackPlanar422ToYuy2(y, cb, cr, width_, height_, yuy2.data());
    ++framesRead_;
    return Frame;
}
