#include "tools/zarvo-host/input/raw_source.h"

#include <algorithm>
#include <climits>
#include <exception>

#include "convert/frame_converters.h"
#include "tools/zarvo-host/cli/frame_size.h"
#include "tools/zarvo-host/input/frame_reader.h"
#include "tools/zarvo-host/probe/file_byte_windows.h"
#include "tools/zarvo-host/probe/frame_size_probe.h"
#include "tools/zarvo-host/input/yuy2_packing.h"

RawSource::RawSource(FILE* stream, int32_t width, int32_t height, int64_t frames, int32_t limit,
                     const std::string& rate)
    : FrameSource(width, height),
      stream_(stream),
      count_(static_cast<int32_t>(std::min<int64_t>(limit < 0 ? INT32_MAX : limit, frames))),
      planes_(static_cast<size_t>(PlanarFrameBytes(width, height))) {
    shape_.format.rate = rate;
    shape_.format.aspect = "0:0";  // the file says nothing of it
    shape_.format.source = "420mpeg2";
    shape_.knownTotal = count_;
}

bool RawSource::FrameInto(int32_t index, uint8_t* yuy2, ptrdiff_t rowBytes) {
    if (index < 0 || index >= count_ || !error_.empty()) return false;
    if (index != next_ && !SeekStream(stream_, int64_t{index} * static_cast<int64_t>(planes_.size()))) {
        error_ = "cannot seek to frame " + std::to_string(index);
        return false;
    }
    const size_t got = std::fread(planes_.data(), 1, planes_.size(), stream_);
    next_ = index + 1;
    if (got != planes_.size()) {
        error_ = "input ends inside frame " + std::to_string(index) + " (" + std::to_string(got) + " of " +
                 std::to_string(planes_.size()) + " bytes)";
        return false;
    }
    const size_t luma = static_cast<size_t>(width()) * height();
    PackPlanarToYuy2(planes_.data(), planes_.data() + luma, planes_.data() + luma + luma / 4, width(), height(), 1,
                     yuy2, rowBytes);
    return true;
}

const uint8_t* RawSource::Frame(int32_t index) {
    frame_.resize(static_cast<size_t>(PackedFrameBytes(width(), height())));
    return FrameInto(index, frame_.data(), 2 * static_cast<ptrdiff_t>(width())) ? frame_.data() : nullptr;
}

InputProgress RawSource::progress() const {
    InputProgress progress;
    progress.fraction = count_ > 0 ? static_cast<double>(next_) / count_ : 1;
    progress.error = error_;
    return progress;
}

namespace {

bool NamedRaw(const SourceInput& input) { return input.stream != nullptr && NamesRawFrames(input.options.input); }

std::unique_ptr<FrameSource> OpenRaw(const SourceInput& input, std::string& error) {
    const HostOptions& o = input.options;
    if (!o.rateGiven) {
        error = "a .zarvo holds no frame rate; give it with --rate (30000/1001, 25, ...)";
        return nullptr;
    }
    if (input.streamBytes < 0 && !o.sizeGiven) {
        error = "the size of a .zarvo is told from the file, and this one cannot be read by position; give it "
                "with --size WxH";
        return nullptr;
    }
    int64_t frames = INT32_MAX;
    int32_t width = o.width, height = o.height;
    if (input.streamBytes >= 0) {
        FileByteWindows file(input.stream, input.streamBytes);
        if (o.sizeGiven) {
            const SizeCheck check = CheckFrameSize(file, o.width, o.height);
            if (check.verdict == SizeCheck::Verdict::LengthRefutes || check.verdict == SizeCheck::Verdict::Refuted) {
                error = check.verdict == SizeCheck::Verdict::LengthRefutes
                            ? "--size " + SizeText(o.width, o.height) + " leaves bytes over: the file is no whole "
                                                                       "number of its frames"
                            : "--size " + SizeText(o.width, o.height) + ": " + check.why;
                return nullptr;
            }
            frames = check.size.frames;
        } else {
            const SizeProbe probe = ProbeFrameSize(file, o.input);
            if (probe.verdict != SizeProbe::Verdict::Sure) {
                error = probe.verdict == SizeProbe::Verdict::NoSizeFits
                            ? "no frame size fits the file's length"
                            : "cannot tell its frame size; give it with --size (candidates, most likely first: " +
                                  CandidatesText(probe.candidates, 8) + ")";
                return nullptr;
            }
            width = probe.candidates.front().width;
            height = probe.candidates.front().height;
            frames = probe.candidates.front().frames;
        }
        if (!SeekStream(input.stream, 0)) {
            error = "cannot read the file from its start";
            return nullptr;
        }
    }
    try {
        return std::make_unique<RawSource>(input.stream, width, height, frames, o.frames, o.rate);
    } catch (const std::exception&) {
        error = "not enough memory for a " + SizeText(width, height) + " frame";
        return nullptr;
    }
}

}  // namespace

extern const ReaderEntry kRawReader = {"raw 4:2:0 (.zarvo)", nullptr, 0, &NamedRaw, &OpenRaw};
