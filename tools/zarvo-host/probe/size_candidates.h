// The frame sizes a file's length allows, and what its name says of one.
#ifndef ZARVO_TOOLS_ZARVO_HOST_PROBE_SIZE_CANDIDATES_H
#define ZARVO_TOOLS_ZARVO_HOST_PROBE_SIZE_CANDIDATES_H

#include <cstdint>
#include <string>
#include <vector>

struct SizeCandidate {
    int32_t width = 0, height = 0;
    int64_t frames = 0;
    int64_t frameBytes() const { return int64_t{width} * height * 3 / 2; }
};

// The sides a frame may have: even, from 16 to 8192.
constexpr int32_t kProbeSmallestSide = 16;
constexpr int32_t kProbeLargestSide = 8192;

// Every size whose frames fill `length` exactly (length = frames * width *
// height * 3 / 2), ordered by width, then height.
std::vector<SizeCandidate> SizesOfLength(int64_t length);

// A WxH in a file's name: the last one in its last part.
bool SizeInName(const std::string& name, int32_t& width, int32_t& height);

// One of the sizes exports most often have, either way up.
bool IsCommonSize(int32_t width, int32_t height);

// For a length no size fills: the common sizes that leave the fewest bytes
// over, with their whole frames, and those bytes.
struct SizeLeavingOver {
    SizeCandidate size;
    int64_t leftOver = 0;
};
std::vector<SizeLeavingOver> NearestCommonSizes(int64_t length, size_t most);

// "1920x1080 (3 frames), 3840x540 (3 frames)": the first `most`.
std::string CandidatesText(const std::vector<SizeCandidate>& sizes, size_t most);

#endif
