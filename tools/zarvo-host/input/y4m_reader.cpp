/*
 * Turns a YUV4MPEG2 byte stream into planar frames and packs them as YUY2. Open must succeed
 * first: it reads the header line, takes its fields, checks size and layout, and only then sizes
 * the plane buffer. Each ReadFrame overwrites that one buffer with the next frame, and Pack reads
 * from it, so a frame lasts only until the next read. The byte count kept along the way covers
 * header, FRAME lines and planes.
 */
#include "tools/zarvo-host/input/y4m_reader.h"

#include <cstdint>
#include <new>
#include <sstream>

#include "convert/frame_converters.h"
#include "tools/zarvo-host/cli/decimal_digits.h"
#include "tools/zarvo-host/cli/frame_rate.h"
#include "tools/zarvo-host/cli/frame_size.h"
#include "tools/zarvo-host/input/yuy2_packing.h"

// Continues the line that `head` began, which is copied without a search for a line end and so
// must stop before it. The line end is counted in bytesRead_ but not stored. A line of exactly
// kMaxLine bytes still passes, because its line end is tested before the length.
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

// The chroma layouts zarvo-host hands the plug-in, and the siting of the
// plug-in's 4:2:0 chroma made from each. A 4:2:0 chroma row is handed for
// both rows of its pair, whose rounded mean gives it back unchanged, so the
// output keeps the source's own chroma and its siting. 4:2:2 chroma is
// averaged over the pair: midway between the rows, on the even columns.
struct ChromaLayout {
    const char* tag;
    int rowShift;  // luma rows per chroma row, as a shift
    const char* outputTag;
};
const ChromaLayout kLayouts[] = {
    {"422", 0, "420mpeg2"},     {"420jpeg", 1, "420jpeg"}, {"420mpeg2", 1, "420mpeg2"},
    {"420paldv", 1, "420paldv"}, {"420", 1, "420"},
};

// Matches the whole tag, so that "420p10" is not taken for "420".
const ChromaLayout* FindLayout(const std::string& tag) {
    for (const ChromaLayout& layout : kLayouts) {
        if (tag == layout.tag) return &layout;
    }
    return nullptr;
}

}  // namespace

// `error` must come in empty, since the result is read from it. The opening word is tested before
// the line's outcome, so that some other kind of file is called just that, not a header that is
// too long or has no end.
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

// Relies on ReadHeaderLine having checked the ten bytes skipped here. Only a bad W or H fails;
// other fields that do not parse are passed over, and a later duplicate replaces an earlier value.
bool Y4mReader::ReadFields(const std::string& header, std::string& colourSpace, std::string& error) {
    std::istringstream fields(header.substr(10));
    std::string field;
    Ratio ratio;
    // Without a C field the stream is 4:2:0; without an A, its aspect is
    // unknown.
    colourSpace = "420jpeg";
    format_.aspect = "0:0";
    while (fields >> field) {
        // `>>` never yields an empty field, so field[0] exists; a lone letter gives an empty
        // value.
        const char* value = field.c_str() + 1;
        switch (field[0]) {
        case 'W':
        case 'H':
            if (!ParseCount(value, field[0] == 'W' ? width_ : height_)) {
                error = "YUV4MPEG2 header field " + field + " is not a frame size";
                return false;
            }
            break;
        case 'C': colourSpace = value; break;
        case 'F':
            rateField_ = value;
            // When this is no ratio, format_.rate keeps its default, so callers must ask
            // rateKnown_ before they trust it.
            rateKnown_ = ParseRatio(value, ':', ratio);
            if (rateKnown_) format_.rate = RatioText(ratio, ':');
            break;
        case 'A':
            // As the header gives it, unreduced, as ffmpeg keeps it too.
            if (ParseRatio(value, ':', ratio)) format_.aspect = value;
            break;
        case 'I':
            if (field.size() == 2 && std::string("ptbm?").find(field[1]) != std::string::npos) {
                format_.interlace = value;
            }
            break;
        case 'X':
            // The plug-in keeps every value as it is, and so the range.
            if (field == "XCOLORRANGE=FULL" || field == "XCOLORRANGE=LIMITED") format_.range = field.substr(12);
            break;
        default: break;
        }
    }
    return true;
}

// Runs before any frame memory is reserved, and like ReadHeaderLine needs `error` empty on entry.
// The layout is judged before the odd width, and convertTo_ is set in that branch alone, so a
// refused size never suggests a pixel format.
bool Y4mReader::CheckFormat(const std::string& colourSpace, std::string& error) {
    const std::string size = SizeText(width_, height_);
    const ChromaLayout* layout = FindLayout(colourSpace);
    const std::string reads = "zarvo-host reads 8-bit 4:2:0 (C420jpeg, C420mpeg2, C420paldv, C420) and 4:2:2 (C422)";
    if (width_ <= 0 || height_ <= 0) {
        error = "YUV4MPEG2 header has no usable W and H";
    } else if (width_ > kMaxSide || height_ > kMaxSide) {
        // A header alone must not make the host reserve gigabytes.
        error = "YUV4MPEG2 frame " + size + " is larger than " + SizeText(kMaxSide, kMaxSide);
    } else if (layout == nullptr) {
        // Looks for a bit depth after the three digits: "420p10" has its p at 3, so the text
        // becomes "10-bit 4:2:0" and the advice yuv420p. "444p10" has a p too, but neither known
        // prefix, and is reported as not a layout.
        const size_t deep = colourSpace.find('p', 3);
        const bool is422 = colourSpace.compare(0, 3, "422") == 0;
        const std::string what = deep != std::string::npos && (is422 || colourSpace.compare(0, 3, "420") == 0)
                                     ? colourSpace.substr(deep + 1) + "-bit " + (is422 ? "4:2:2" : "4:2:0")
                                     : "not a layout zarvo-host reads";
        convertTo_ = is422 ? "yuv422p" : "yuv420p";
        error = "YUV4MPEG2 colour space C" + colourSpace + ": " + what + "; " + reads + "; convert with ffmpeg -pix_fmt " +
                convertTo_;
    } else if (width_ % 2 != 0) {
        error = "YUV4MPEG2 width " + std::to_string(width_) + " is odd: the host's YUY2 frames hold pixel pairs";
    } else {
        chromaRowShift_ = layout->rowShift;
        format_.source = layout->tag;
        format_.chroma = layout->outputTag;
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
        // Rounds up, so that an odd height keeps a chroma row for its last luma row: at 4:2:0,
        // 1081 rows give (1081 + 1) >> 1 = 541. With shift 0 the count is the height itself.
        const size_t chromaRows = (static_cast<size_t>(height_) + (1u << chromaRowShift_) - 1) >> chromaRowShift_;
        chromaBytes_ = static_cast<size_t>(width_ / 2) * chromaRows;
        // Holds luma, then Cb, then Cr, the order of the stream, so one read fills it. A 1920x1080
        // 4:2:0 frame takes 2073600 + 2 * 518400 = 3110400 bytes.
        planes_.resize(static_cast<size_t>(width_) * height_ + 2 * chromaBytes_);
    } catch (const std::bad_alloc&) {
        error = "not enough memory for a " + SizeText(width_, height_) + " frame";
        return false;
    }
    return true;
}

Y4mReader::Result Y4mReader::ReadFrame(std::string& error) {
    // Looks one byte ahead to tell a stream that ends between frames, which is End, from one that
    // breaks off inside a frame, which is Error. The byte goes back uncounted, so ReadLine counts
    // it once.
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
    // Only the first five characters are compared, so parameters after FRAME are accepted and
    // ignored.
    if (result != LineRead || line.compare(0, 5, "FRAME") != 0) {
        error = "frame " + std::to_string(framesRead_) + " has no FRAME header";
        return Error;
    }
    const size_t got = std::fread(planes_.data(), 1, planes_.size(), stream_);
    // Counted before the check, so a cut frame's bytes are included too.
    bytesRead_ += static_cast<int64_t>(got);
    if (got != planes_.size()) {
        error = "input ends inside frame " + std::to_string(framesRead_) + " (" +
                std::to_string(got) + " of " + std::to_string(planes_.size()) + " bytes)";
        return Error;
    }
    // Raised only after a whole frame, so the messages above number frames from 0 and name the one
    // being read.
    ++framesRead_;
    return Frame;
}

// Valid after a ReadFrame that returned Frame; it changes nothing in the reader, so the same frame
// can be packed again. `rowBytes` may exceed 2 * width_ when the target has room for padding.
void Y4mReader::Pack(uint8_t* yuy2, ptrdiff_t rowBytes) const {
    const size_t lumaBytes = static_cast<size_t>(width_) * height_;
    const uint8_t* y = planes_.data();
    const uint8_t* cb = y + lumaBytes;
    const uint8_t* cr = cb + chromaBytes_;
    PackPlanarToYuy2(y, cb, cr, width_, height_, chromaRowShift_, yuy2, rowBytes);
}

// On End or Error `yuy2` is left untouched. Otherwise it is sized to the frame and its rows are
// packed without gaps.
Y4mReader::Result Y4mReader::ReadFrame(std::vector<uint8_t>& yuy2, std::string& error) {
    const Result result = ReadFrame(error);
    if (result != Frame) return result;
    yuy2.resize(static_cast<size_t>(PackedFrameBytes(width_, height_)));
    Pack(yuy2.data(), 2 * static_cast<ptrdiff_t>(width_));
    return Frame;
}
