#include "tools/zarvo-host/input/y4m_source.h"

#include <climits>

#include "convert/frame_converters.h"
#include "tools/zarvo-host/input/input_format.h"

// The base is initialised before the members, so width and height are read before the reader is
// moved from. A negative limit becomes INT32_MAX, which KnownTotal takes as no limit.
Y4mSource::Y4mSource(Y4mReader reader, int64_t streamBytes, int32_t limit)
    : FrameSource(reader.width(), reader.height()),
      reader_(std::move(reader)),
      streamBytes_(streamBytes),
      limit_(limit < 0 ? INT32_MAX : limit) {
    shape_.format = reader_.format();
    shape_.waitsOnInput = true;
}

namespace {

// The stream's own rate; --rate only where the header says none, so that
// one clip never has two rates. A header with no rate (no F, F0:0, an F
// that is no rate) is read at an unknown rate, "0:0", as ffmpeg reads it
// too: `note` says so.
bool PickRate(const Y4mReader& reader, const std::string& givenRate, std::string& rate, std::string& note,
              std::string& error) {
    const std::string field = "F" + reader.rateField();
    if (reader.rateKnown()) {
        rate = reader.format().rate;
        if (givenRate.empty()) return true;
        error = "the YUV4MPEG2 header gives the rate (" + field + "); --rate is for the pattern and for an input "
                "that says none";
        return false;
    }
    if (!givenRate.empty()) {
        rate = givenRate;
        return true;
    }
    const std::string said = reader.rateField().empty() ? "has no F field"
                             : field == "F0:0"          ? "says F0:0"
                                                        : "field " + field + " is not a frame rate";
    rate = "0:0";
    note = "the YUV4MPEG2 header " + said + ": the rate is unknown; give it with --rate (25, 30000/1001, ...)";
    return true;
}

}  // namespace

std::unique_ptr<Y4mSource> Y4mSource::Open(FILE* stream, int64_t streamBytes, int32_t limit, std::string& error,
                                           const std::string& head, const std::string& givenRate,
                                           std::string* ffmpegArgs) {
    Y4mReader reader;
    std::string rate;
    if (!reader.Open(stream, head, error)) {
        if (ffmpegArgs != nullptr && !reader.convertTo().empty()) {
            *ffmpegArgs = "-pix_fmt " + reader.convertTo() + " -f yuv4mpegpipe";
        }
        return nullptr;
    }
    std::string note;
    if (!PickRate(reader, givenRate, rate, note, error)) return nullptr;
    const int64_t headerBytes = reader.bytesRead();
    std::unique_ptr<Y4mSource> frames(new Y4mSource(std::move(reader), streamBytes, limit));
    frames->shape_.format.rate = rate;
    if (!note.empty()) frames->AddNotes({note});
    frames->headerBytes_ = headerBytes;
    frames->shape_.knownTotal = frames->KnownTotal();
    frames->readPending_ = true;
    frames->ReadAhead();
    if (!frames->error_.empty()) {
        error = frames->error_;
        return nullptr;
    }
    return frames;
}

void Y4mSource::ReadAhead() {
    if (!readPending_) return;
    readPending_ = false;
    // The limit is tested first: with a limit of 3, no fourth read is tried, so a pipe that stays
    // open cannot block here.
    haveNext_ = reader_.framesRead() < limit_ && reader_.ReadFrame(error_) == Y4mReader::Frame;
}

bool Y4mSource::FrameInto(int32_t index, uint8_t* yuy2, ptrdiff_t rowBytes) {
    // A stream can only be read in order, which is how exports ask.
    if (index != handedOut_) return false;
    ReadAhead();
    if (!haveNext_) return false;
    reader_.Pack(yuy2, rowBytes);
    ++handedOut_;
    // The next read is left for later, so this frame is not held up by a slow input. After frame
    // 0, frameCount() is 2 while the read is due, and falls back to 1 if the stream turns out to
    // have ended.
    haveNext_ = false;
    readPending_ = true;
    return true;
}

const uint8_t* Y4mSource::Frame(int32_t index) {
    frame_.resize(static_cast<size_t>(PackedFrameBytes(width(), height())));
    return FrameInto(index, frame_.data(), 2 * static_cast<ptrdiff_t>(width())) ? frame_.data() : nullptr;
}

// --frames below what the file holds is the count; else the file's bytes
// tell how far it is (its FRAME lines may carry more than the word).
int32_t Y4mSource::KnownTotal() const {
    if (limit_ == INT32_MAX) return -1;
    if (streamBytes_ <= 0) return limit_;
    // 6 is the length of a bare FRAME line with its line end. With frameBytes() at 384 and 39000
    // bytes after the header this gives 100 frames: a limit of 40 is then the total, a limit of
    // 200 gives -1.
    const int64_t frames = (streamBytes_ - headerBytes_) / (reader_.frameBytes() + 6);
    return frames >= limit_ ? limit_ : -1;
}

InputProgress Y4mSource::progress() const {
    InputProgress progress;
    if (streamBytes_ > 0) progress.fraction = static_cast<double>(reader_.bytesRead()) / static_cast<double>(streamBytes_);
    progress.error = error_;
    return progress;
}

namespace {

std::unique_ptr<FrameSource> OpenY4m(const SourceInput& input, std::string& error) {
    const HostOptions& o = input.options;
    // The rate goes along only when the user gave it; PickRate would refuse any other non-empty
    // text beside a header that has its own rate.
    return Y4mSource::Open(input.stream, input.streamBytes, o.frames, error, input.head, o.rateGiven ? o.rate : "",
                           input.ffmpegArgs);
}

const char kMagic[] = "YUV4MPEG2 ";

bool StartsAsY4m(const SourceInput& input) {
    // A head shorter than the ten magic bytes compares unequal, so it is simply no match.
    return input.stream != nullptr && input.head.compare(0, sizeof kMagic - 1, kMagic) == 0;
}

}  // namespace

extern const InputFormatEntry kY4mInput = {"YUV4MPEG2", "y4m",
                                       "YUV4MPEG2 4:2:0 or 4:2:2, known by its first bytes",
                                       "'YUV4MPEG2 ' header line", sizeof kMagic - 1, &StartsAsY4m, &OpenY4m};
