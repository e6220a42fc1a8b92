/*
 * Takes a bounded sample of a raw video file and tells from it whether the picture stands still
 * and how much one frame differs from the next. The constructor reads up to 24 MiB from the start,
 * then up to 256 windows of 32 KiB from the rest, 32 MiB at most, which leaves half the budget for
 * later reads. StillFrameBytes and HeadOnce work on those stretches alone and keep their answers
 * in the sample, while FrameSteps may spend more of the budget through Read.
 */
#include "tools/zarvo-host/probe/probe_sample.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int64_t kHeadBytes = int64_t{24} << 20;
constexpr int64_t kSpreadWindows = 256;
constexpr int64_t kSpreadWindowBytes = int64_t{32} << 10;
constexpr size_t kFrameStepPairs = 8;
constexpr size_t kFrameStepWindow = size_t{4} << 10;

// Scrambles a counter into a scattered number, the same on every run, so FrameSteps samples
// irregular but repeatable places.
uint32_t Mix(uint32_t x) {
    x ^= x >> 16, x *= 0x7feb352d, x ^= x >> 15, x *= 0x846ca68b, x ^= x >> 16;
    return x;
}

}  // namespace

ProbeSample::ProbeSample(ByteWindows& file) : file_(file), length_(file.size()) {
    Stretch head;
    readable_ = Read(0, static_cast<size_t>(std::min(length_, kHeadBytes)), head);
    // Kept even when the read failed, since head() takes the front of this list and needs one
    // there.
    stretches_.push_back(std::move(head));
    const int64_t rest = length_ - stretches_.front().end();
    if (!readable_ || rest <= 0) return;
    // Evenly over what follows the head, the last window ending at the end.
    const int64_t windowBytes = std::min(kSpreadWindowBytes, rest);
    const int64_t windows = std::min(kSpreadWindows, std::max<int64_t>(1, rest / windowBytes));
    for (int64_t k = 1; k <= windows; ++k) {
        const int64_t at = stretches_.front().end() + (rest - windowBytes) * k / windows;
        // A start inside the window before it is skipped, so the stretches stay in file order
        // without overlap. With 100 KiB after the head, the starts fall near 22.7, 45.3 and 68
        // KiB; the first window runs to 54.7, so the second is dropped.
        if (at < stretches_.back().end()) continue;
        Stretch window;
        if (!Read(at, static_cast<size_t>(windowBytes), window)) {
            readable_ = false;
            return;
        }
        stretches_.push_back(std::move(window));
    }
}

bool ProbeSample::Read(int64_t offset, size_t bytes, Stretch& into) {
    if (offset < 0 || offset + static_cast<int64_t>(bytes) > length_ || static_cast<int64_t>(bytes) > budgetLeft()) {
        return false;
    }
    into.offset = offset;
    into.bytes.resize(bytes);
    // Charged before the read, so one that fails spends budget too; a request refused above costs
    // nothing.
    bytesRead_ += static_cast<int64_t>(bytes);
    return bytes == 0 || file_.ReadAt(offset, into.bytes.data(), bytes);
}

namespace {

int64_t StillFrameBytesOf(const ProbeSample& sample, const std::vector<SizeCandidate>& sizes) {
    const std::vector<uint8_t>& head = sample.head().bytes;
    std::vector<int64_t> frames;
    for (const SizeCandidate& s : sizes) {
        // Two whole frames must lie in the head, or there is no second frame to compare with the
        // first.
        if (s.frames >= 2 && 2 * s.frameBytes() <= static_cast<int64_t>(head.size())) frames.push_back(s.frameBytes());
    }
    // Ascending, so the first size that repeats is the least. Sizes such as 1920x1080 and
    // 1080x1920 share one byte count, which is tested once.
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    int64_t least = 0;
    for (const int64_t frame : frames) {
        const size_t span = head.size() - static_cast<size_t>(frame);
        bool repeats = true;
        for (size_t k = 0; k < 1024 && repeats; ++k) {
            const size_t i = k * span / 1024;
            repeats = head[i] == head[i + static_cast<size_t>(frame)];
        }
        // A picture mostly of one level (a title on black) repeats at most
        // sampled places at any period: only every byte settles it.
        if (repeats && std::equal(head.begin() + frame, head.end(), head.begin())) {
            least = frame;
            break;
        }
    }
    // The head may be still where the rest is not: the black frames a fade
    // begins with. Every frame of a still picture is its first again.
    for (const Stretch& s : sample.stretches()) {
        if (least == 0 || s.offset < static_cast<int64_t>(head.size())) continue;
        for (size_t k = 0; k < 64 && least > 0; ++k) {
            const size_t i = k * s.bytes.size() / 64;
            // The remainder is the byte's place in the first frame: with frames of 100 bytes, file
            // byte 1234 must equal head byte 34. One mismatch makes the answer 0, and larger sizes
            // are not tried.
            if (s.bytes[i] != head[static_cast<size_t>((s.offset + static_cast<int64_t>(i)) % least)]) least = 0;
        }
    }
    return least;
}

}  // namespace

int64_t StillFrameBytes(const ProbeSample& sample, const std::vector<SizeCandidate>& sizes) {
    // An empty list never counts as asked, since the stored list is also empty before the first
    // call.
    const bool asked = !sample.stillSizes_.empty() && sample.stillSizes_.size() == sizes.size() &&
                       std::equal(sizes.begin(), sizes.end(), sample.stillSizes_.begin(), [](const SizeCandidate& a, const SizeCandidate& b) {
                           return a.width == b.width && a.height == b.height && a.frames == b.frames;
                       });
    if (!asked) {
        sample.stillBytes_ = StillFrameBytesOf(sample, sizes);
        sample.stillSizes_ = sizes;
    }
    return sample.stillBytes_;
}

const Stretch& HeadOnce(const ProbeSample& sample, const std::vector<SizeCandidate>& sizes) {
    const int64_t still = StillFrameBytes(sample, sizes);
    if (still == 0) return sample.head();
    // The length alone identifies the copy, as the head does not change after construction. Sizes
    // that give another still length overwrite it, so a reference kept from an earlier call would
    // then see other bytes.
    if (static_cast<int64_t>(sample.stillHead_.bytes.size()) != still) {
        const std::vector<uint8_t>& head = sample.head().bytes;
        sample.stillHead_.bytes.assign(head.begin(), head.begin() + still);
    }
    return sample.stillHead_;
}

std::vector<double> FrameSteps(ProbeSample& sample, int64_t frameBytes) {
    std::vector<double> blocks;
    const Stretch& head = sample.head();
    if (2 * frameBytes <= static_cast<int64_t>(head.bytes.size())) {
        const size_t span = head.bytes.size() - static_cast<size_t>(frameBytes), frame = static_cast<size_t>(frameBytes);
        const size_t count = 64, per = 256;
        for (size_t b = 0; b < count; ++b) {
            uint64_t sum = 0;
            for (size_t k = 0; k < per; ++k) {
                // Each block samples its own 64th of the span. With a span of 6400, block 63 draws
                // from 6300 to 6400, and the clamp to 6399 keeps the partner byte, one frame on,
                // inside the head.
                const size_t at = std::min(span - 1, b * (span / count) + Mix(static_cast<uint32_t>(b * per + k)) % (span / count + 1));
                sum += static_cast<uint64_t>(std::abs(head.bytes[at] - head.bytes[at + frame]));
            }
            blocks.push_back(static_cast<double>(sum) / per);
        }
        return blocks;
    }
    // The furthest start at which both windows of a pair still end within the file; negative when
    // the file is too short, and the result is then empty.
    const int64_t room = sample.length() - frameBytes - static_cast<int64_t>(kFrameStepWindow);
    for (size_t k = 0; k < kFrameStepPairs && room >= 0; ++k) {
        const int64_t at = room * static_cast<int64_t>(k) / static_cast<int64_t>(kFrameStepPairs);
        Stretch first, second;
        // A refused or failed read ends the sampling but keeps the blocks already measured.
        if (!sample.Read(at, kFrameStepWindow, first) || !sample.Read(at + frameBytes, kFrameStepWindow, second)) break;
        uint64_t sum = 0;
        for (size_t i = 0; i < kFrameStepWindow; ++i) sum += static_cast<uint64_t>(std::abs(first.bytes[i] - second.bytes[i]));
        blocks.push_back(static_cast<double>(sum) / kFrameStepWindow);
    }
    return blocks;
}

// An empty list gives 0, the same as frames that do not differ, so a caller who must tell the two
// apart checks for empty first.
double MeanOf(const std::vector<double>& values) {
    double sum = 0;
    for (const double v : values) sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}
