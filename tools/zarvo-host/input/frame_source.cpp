#include "tools/zarvo-host/input/frame_source.h"

#include <climits>

#include "tools/zarvo-host/input/padded_frames.h"

PatternFrames::PatternFrames(const std::string& name, int32_t width, int32_t height, int32_t count,
                             const std::string& rate)
    : FrameSource(width, height), pattern_(name, width, height), count_(count) {
    format_.rate = rate;
}

const uint8_t* PatternFrames::Frame(int32_t index) {
    if (index < 0 || index >= count_) return nullptr;
    return pattern_.Frame(index);
}

StreamFrames::StreamFrames(int32_t width, int32_t height, int64_t streamBytes, int32_t limit)
    : FrameSource(width, height), streamBytes_(streamBytes), limit_(limit < 0 ? INT32_MAX : limit) {}

std::unique_ptr<StreamFrames> StreamFrames::Open(FILE* stream, int64_t streamBytes, int32_t limit, bool pad,
                                                 std::string& error) {
    Y4mReader reader;
    if (!reader.Open(stream, error)) return nullptr;
    const bool padding = pad && reader.width() % 2 == 0 && reader.height() % 2 == 0;
    std::unique_ptr<StreamFrames> frames(
        new StreamFrames(padding ? PaddedSide(reader.width()) : reader.width(),
                         padding ? PaddedSide(reader.height()) : reader.height(), streamBytes, limit));
    frames->reader_ = std::move(reader);
    frames->ReadAhead();
    if (!frames->error_.empty()) {
        error = frames->error_;
        return nullptr;
    }
    return frames;
}

void StreamFrames::ReadAhead() {
    haveNext_ = false;
    if (reader_.framesRead() >= limit_) return;
    haveNext_ = reader_.ReadFrame(next_, width(), height(), error_) == Y4mReader::Frame;
}

const uint8_t* StreamFrames::Frame(int32_t index) {
    // A stream can only be read in order, which is how exports ask.
    if (index != handedOut_ || !haveNext_) return nullptr;
    frame_.swap(next_);
    ++handedOut_;
    ReadAhead();
    return frame_.data();
}

double StreamFrames::inputFraction() const {
    if (streamBytes_ <= 0) return -1;
    return static_cast<double>(reader_.bytesRead()) / static_cast<double>(streamBytes_);
}
