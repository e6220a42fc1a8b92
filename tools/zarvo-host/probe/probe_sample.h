// What the probe reads of a file, within a budget whatever the file's
// length: the first frames whole (as far as the budget allows), windows
// spread evenly over the rest, the last bytes, and windows a step asks for
// by position. Every read is counted.
#ifndef ZARVO_TOOLS_ZARVO_HOST_PROBE_PROBE_SAMPLE_H
#define ZARVO_TOOLS_ZARVO_HOST_PROBE_PROBE_SAMPLE_H

#include <cstdint>
#include <vector>

#include "tools/zarvo-host/probe/byte_windows.h"
#include "tools/zarvo-host/probe/size_candidates.h"

// A run of the file's bytes from `offset`.
struct Stretch {
    int64_t offset = 0;
    std::vector<uint8_t> bytes;
    int64_t end() const { return offset + static_cast<int64_t>(bytes.size()); }
};

constexpr int64_t kProbeReadBudget = int64_t{64} << 20;

class ProbeSample {
public:
    // Reads the head and the spread windows; readable() is false when a read failed.
    explicit ProbeSample(ByteWindows& file);

    int64_t length() const { return length_; }
    bool readable() const { return readable_; }
    // The file's first bytes; then windows over the rest in file order (the
    // last of them ends at the file's end). All stretches, head first.
    const std::vector<Stretch>& stretches() const { return stretches_; }
    const Stretch& head() const { return stretches_.front(); }

    // `bytes` from `offset`, within the budget left; false when past it, past
    // the file, or unreadable.
    bool Read(int64_t offset, size_t bytes, Stretch& into);
    int64_t bytesRead() const { return bytesRead_; }
    int64_t budgetLeft() const { return kProbeReadBudget - bytesRead_; }

private:
    friend int64_t StillFrameBytes(const ProbeSample& sample, const std::vector<SizeCandidate>& sizes);
    friend const Stretch& HeadOnce(const ProbeSample& sample, const std::vector<SizeCandidate>& sizes);

    ByteWindows& file_;
    int64_t length_;
    bool readable_ = true;
    int64_t bytesRead_ = 0;
    std::vector<Stretch> stretches_;
    // StillFrameBytes's last answer and the sizes it was for: the width and
    // every height's reading ask it of the same stretches and sizes.
    mutable std::vector<SizeCandidate> stillSizes_;
    mutable int64_t stillBytes_ = 0;
    mutable Stretch stillHead_;  // HeadOnce's first frame of a still picture
};

// The least frame size among `sizes` at which the head, and every window
// read past it, repeats the first frame byte for byte: a still picture (a slide, a title card) exported frame after
// frame. Its frames say one thing many times over, which is no more
// evidence than saying it once, so the probe reads only the first of them.
// 0 for a picture that changes.
int64_t StillFrameBytes(const ProbeSample& sample, const std::vector<SizeCandidate>& sizes);

// The bytes a whole layout is held against: the head, or of a still
// picture its first frame only, whose repeats would count its one reading
// as many times over as it repeats.
const Stretch& HeadOnce(const ProbeSample& sample, const std::vector<SizeCandidate>& sizes);

// How much each frame differs from the next at a frame size of `frameBytes`,
// block by block: from the head where two frames fit in it, else from pairs
// of windows a frame apart spread over the file (read within the budget).
// Empty where the file holds no two frames of that size, or the budget is
// spent. Where nothing is misplaced, only motion makes frames differ.
std::vector<double> FrameSteps(ProbeSample& sample, int64_t frameBytes);

double MeanOf(const std::vector<double>& values);

#endif
