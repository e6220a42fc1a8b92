// What a file of raw planar 4:2:0 frames, which says nothing of its size,
// tells of it: the sizes its length allows, and which of them its picture
// bears out. Rows line up only at the true width (and its multiples, more
// weakly); a chroma plane, half as wide, begins exactly where the luma plane
// ends. A size is said only where the picture makes it clearly better than
// every other the length allows, its multiples and halves among them.
#ifndef ZARVO_TOOLS_ZARVO_HOST_INPUT_FRAME_SIZE_PROBE_H
#define ZARVO_TOOLS_ZARVO_HOST_INPUT_FRAME_SIZE_PROBE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Bytes of a file by position: the probe reads a few windows, never the
// whole of a file of any length.
class ByteWindows {
public:
    virtual int64_t size() const = 0;
    // False when the bytes cannot be read.
    virtual bool ReadAt(int64_t offset, uint8_t* data, size_t bytes) = 0;

protected:
    ~ByteWindows() = default;
};

struct SizeCandidate {
    int32_t width = 0, height = 0;
    int64_t frames = 0;
    double cost = 0;  // how badly the picture fits it: 0 best, 1 no better than unrelated bytes
};

struct SizeProbe {
    enum class Verdict { Sure, CannotTell, NoSizeFits, Unreadable };
    Verdict verdict = Verdict::CannotTell;
    std::vector<SizeCandidate> candidates;  // most likely first; the first is the size when Sure
    std::string why;                        // how sure, and why, in one line
    std::string nameNote;                   // what became of a WxH in the file's name; "" for none
    // For NoSizeFits: common sizes with the frames and the bytes left over.
    std::vector<SizeCandidate> nearest;
    std::vector<int64_t> leftover;
};

// The sides a frame may have: even, from 16 to 8192.
constexpr int32_t kProbeSmallestSide = 16;
constexpr int32_t kProbeLargestSide = 8192;

// "1920x1080 (3 frames), 3840x540 (3 frames)": the first `most`.
std::string CandidatesText(const std::vector<SizeCandidate>& sizes, size_t most);

// Probes `file`, named `name` (a WxH in it is a hint). With `width` and
// `height` above 0, checks that size alone against the others instead.
SizeProbe ProbeFrameSize(ByteWindows& file, const std::string& name, int32_t width = 0, int32_t height = 0);

#endif
