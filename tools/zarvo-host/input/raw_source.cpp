/*
 * Reads planar 4:2:0 frames in order from a file or a pipe and packs them as YUY2. Opening settles
 * the size, rewinds a file the probe has moved about in, and reads the first frame ahead. From
 * then on one planar buffer holds at most one frame not yet handed out: ReadAhead fills it,
 * FrameInto empties it and asks for the next read. The flags that track this must change together.
 */
#include "tools/zarvo-host/input/raw_source.h"

#include <algorithm>
#include <climits>
#include <exception>

#include "convert/frame_converters.h"
#include "tools/zarvo-host/cli/frame_size.h"
#include "tools/zarvo-host/input/input_format.h"
#include "tools/zarvo-host/probe/file_byte_windows.h"
#include "tools/zarvo-host/probe/frame_size_probe.h"
#include "tools/zarvo-host/input/input_format_table.h"
#include "tools/zarvo-host/input/yuy2_packing.h"

RawSource::RawSource(FILE* stream, std::string first, int32_t width, int32_t height, int64_t wholeFrames,
                     int32_t limit, const std::string& rate)
    : FrameSource(width, height),
      stream_(stream),
      first_(std::move(first)),
      wholeFrames_(wholeFrames),
      limit_(limit < 0 ? INT32_MAX : limit),
      planes_(static_cast<size_t>(PlanarFrameBytes(width, height))) {
    shape_.format.rate = rate;
    shape_.format.aspect = "0:0";  // the frames say nothing of it
    shape_.format.source = "420mpeg2";
    // The minimum is taken in 64 bits and limit_ is at most INT32_MAX, so the cast cannot
    // overflow. 500 whole frames with a limit of 100 give 100; with a limit of -1 they give 500.
    shape_.knownTotal = wholeFrames < 0 ? -1 : static_cast<int32_t>(std::min<int64_t>(limit_, wholeFrames));
    shape_.waitsOnInput = wholeFrames < 0;
}

// Bytes already taken from the stream come first: with 10 of them left, a request for 100 copies
// 10 and reads 90. A result below `bytes` means the stream gave no more.
size_t RawSource::Read(uint8_t* into, size_t bytes) {
    const size_t fromFirst = std::min(bytes, first_.size() - firstUsed_);
    std::copy(first_.begin() + static_cast<ptrdiff_t>(firstUsed_),
              first_.begin() + static_cast<ptrdiff_t>(firstUsed_ + fromFirst), into);
    firstUsed_ += fromFirst;
    return fromFirst + (bytes > fromFirst ? std::fread(into + fromFirst, 1, bytes - fromFirst, stream_) : 0);
}

// The next frame, read to know whether there is one: the export asks for
// another only while frameCount says so.
void RawSource::ReadAhead() {
    // Makes a second call harmless: FrameInto calls this too, and another read would overwrite a
    // frame not yet handed out.
    if (!readPending_) return;
    readPending_ = false;
    // Checked before the read, so that a pipe is not waited on for a frame past the limit.
    if (ended_ || handedOut_ >= limit_) return;
    const size_t got = Read(planes_.data(), planes_.size());
    haveNext_ = got == planes_.size();
    if (haveNext_) return;
    ended_ = true;
    // Nothing read is a normal end between frames. Part of a frame is dropped and reported, under
    // the index it would have had, which is handedOut_.
    if (got > 0) {
        error_ = "input ends inside frame " + std::to_string(handedOut_) + ": " + std::to_string(got) + " of its " +
                 std::to_string(planes_.size()) + " bytes, left over";
    }
}

// An index already handed out fails as well, because its planes are overwritten by the next read.
bool RawSource::FrameInto(int32_t index, uint8_t* yuy2, ptrdiff_t rowBytes) {
    // Frames are read in order, which is how exports ask.
    if (index != handedOut_) return false;
    ReadAhead();
    if (!haveNext_) return false;
    // At 1920x1080 luma is 2073600 bytes, so the chroma planes start at 2073600 and 2592000 and
    // the frame ends at 3110400.
    const size_t luma = static_cast<size_t>(width()) * height();
    PackPlanarToYuy2(planes_.data(), planes_.data() + luma, planes_.data() + luma + luma / 4, width(), height(), 1,
                     yuy2, rowBytes);
    // Only after packing may the planes be given up. The count moves first so that the next
    // ReadAhead tests the limit against the following frame.
    ++handedOut_;
    haveNext_ = false;
    readPending_ = true;
    return true;
}

// frame_ takes memory on the first call here, so a caller that uses FrameInto alone does not pay
// for it.
const uint8_t* RawSource::Frame(int32_t index) {
    frame_.resize(static_cast<size_t>(PackedFrameBytes(width(), height())));
    return FrameInto(index, frame_.data(), 2 * static_cast<ptrdiff_t>(width())) ? frame_.data() : nullptr;
}

InputProgress RawSource::progress() const {
    InputProgress progress;
    // A total of 0 or -1 leaves the fraction at -1, not known, and avoids dividing by zero.
    if (shape_.knownTotal > 0) progress.fraction = static_cast<double>(handedOut_) / shape_.knownTotal;
    progress.error = error_;
    return progress;
}

namespace {

bool NamedRaw(const SourceInput& input) { return input.stream != nullptr && ReadsRawFrames(input.options); }

// The size to read a file at: --size as given, or the probe's answer.
// False, with the reason, where there is none to read it at.
bool FileSize(const SourceInput& input, int32_t& width, int32_t& height, int64_t& wholeFrames,
              std::vector<std::string>& notes, std::string& error) {
    const HostOptions& o = input.options;
    FileByteWindows file(input.stream, input.streamBytes);
    if (o.sizeGiven) {
        // The user's size stands; the picture may only say what it thinks.
        const SizeCheck check = CheckFrameSize(file, o.width, o.height);
        const std::string given = "--size " + SizeText(o.width, o.height);
        if (check.verdict == SizeCheck::Verdict::Refuted) {
            notes.push_back(given + " is read as given, but " + check.why +
                            (check.meant.width > 0 ? " (" + SizeText(check.meant.width, check.meant.height) + "?)" : ""));
        } else if (check.verdict == SizeCheck::Verdict::Unproven) {
            notes.push_back(given + " is read as given; " + check.why);
        }
        // Rounds down: 10000000 bytes at 1920x1080 are 3 whole frames. Without a lower limit, the
        // read after the third finds the other 668800 bytes and reports them. Width and height
        // stay as the caller set them, from the same options.
        wholeFrames = input.streamBytes / PlanarFrameBytes(o.width, o.height);
        return true;
    }
    const SizeProbe probe = ProbeFrameSize(file, o.input);
    if (probe.verdict != SizeProbe::Verdict::Sure) {
        error = probe.verdict == SizeProbe::Verdict::NoSizeFits ? "no frame size fits the file's length; give it with "
                                                                  "--size WxH"
                : probe.verdict == SizeProbe::Verdict::Empty ? "empty: the file holds no bytes at all"
                : "cannot tell its frame size; give it with --size (candidates, most likely first: " +
                      CandidatesText(probe.candidates, 8) + ")";
        return false;
    }
    width = probe.candidates.front().width;
    height = probe.candidates.front().height;
    wholeFrames = probe.candidates.front().frames;
    return true;
}

std::unique_ptr<FrameSource> OpenRaw(const SourceInput& input, std::string& error) {
    const HostOptions& o = input.options;
    const bool file = input.streamBytes >= 0;
    if (!file && !o.sizeGiven) {
        error = "raw frames hold no size, and the probe reads only a file, by position; give it with --size WxH";
        return nullptr;
    }
    int64_t wholeFrames = -1;
    int32_t width = o.width, height = o.height;
    std::vector<std::string> notes;
    // Opening has already consumed these bytes. A pipe cannot go back, so they are replayed from
    // here; a file is rewound instead, and keeping them would feed its start in twice.
    std::string first = input.head;
    if (file) {
        if (!FileSize(input, width, height, wholeFrames, notes, error)) return nullptr;
        // The probe read by position: the frames are read from the start.
        first.clear();
        if (!SeekStream(input.stream, 0)) {
            error = "cannot read the file from its start";
            return nullptr;
        }
    }
    if (!o.rateGiven) notes.push_back("the rate is unknown: raw frames hold none; give it with --rate (25, 30000/1001, ...)");
    try {
        auto source = std::make_unique<RawSource>(input.stream, std::move(first), width, height, wholeFrames, o.frames,
                                                  o.rateGiven ? o.rate : "0:0");
        source->AddNotes(notes);
        // On a pipe this waits for the first frame. Input shorter than one frame still opens, with
        // the reason left in progress().
        source->ReadAhead();
        return source;
    } catch (const std::exception&) {
        error = NoMemoryForFrame(width, height);
        return nullptr;
    }
}

}  // namespace

extern const InputFormatEntry kRawInput = {
    "raw 4:2:0", "raw", "raw planar 4:2:0 (.zarvo, .yuv): sized by --size or the probe",
    nullptr, 0, &NamedRaw, &OpenRaw};
