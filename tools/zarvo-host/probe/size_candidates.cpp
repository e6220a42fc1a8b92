/*
 * Works out frame sizes from a file's length or name and puts them into words. SizesOfLength lists
 * the exact fits, and NearestCommonSizes ranks a short table by the bytes each size leaves over.
 * SizeInName finds digits around an x and leaves the judging of them to ParseSize.
 */
#include "tools/zarvo-host/probe/size_candidates.h"

#include <algorithm>

#include "tools/zarvo-host/cli/frame_size.h"

std::vector<SizeCandidate> SizesOfLength(int64_t length) {
    std::vector<SizeCandidate> sizes;
    // A frame with even sides 2a and 2b takes 6ab bytes, so no other length can be filled exactly.
    if (length <= 0 || length % 6 != 0) return sizes;
    const int64_t quarters = length / 6;  // frames * (width / 2) * (height / 2)
    for (int64_t a = kProbeSmallestSide / 2; a <= kProbeLargestSide / 2 && a <= quarters; ++a) {
        if (quarters % a != 0) continue;
        const int64_t rest = quarters / a;
        for (int64_t b = kProbeSmallestSide / 2; b <= kProbeLargestSide / 2 && b <= rest; ++b) {
            // For 3110400 bytes there are 518400 quarters: 960 by 540 gives one frame of
            // 1920x1080, and 1920 by 270 one of 3840x540.
            if (rest % b == 0) sizes.push_back({static_cast<int32_t>(2 * a), static_cast<int32_t>(2 * b), rest / b});
        }
    }
    return sizes;
}

bool SizeInName(const std::string& name, int32_t& width, int32_t& height) {
    const size_t slash = name.find_last_of("/\\");
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    // Stops at index 0, where x - 1 would wrap round and restart the search from the end.
    for (size_t x = base.rfind('x'); x != std::string::npos && x > 0; x = base.rfind('x', x - 1)) {
        size_t from = x, to = x + 1;
        while (from > 0 && base[from - 1] >= '0' && base[from - 1] <= '9') --from;
        while (to < base.size() && base[to] >= '0' && base[to] <= '9') ++to;
        // In clip_640x360_x264.yuv the last x has no digit before it, so the search moves back to
        // 640x360.
        if (from < x && to > x + 1 && ParseSize(base.substr(from, to - from), width, height)) return true;
    }
    return false;
}

namespace {

// The sizes exports most often have, landscape.
const SizeCandidate kCommon[] = {
    {3840, 2160}, {2560, 1440}, {1920, 1088}, {1920, 1080}, {1280, 720}, {1024, 576}, {960, 540}, {854, 480},
    {720, 576},   {720, 480},   {640, 480},   {640, 360},   {352, 288},  {320, 240},  {176, 144},
};

}  // namespace

bool IsCommonSize(int32_t width, int32_t height) {
    for (const SizeCandidate& s : kCommon) {
        if ((s.width == width && s.height == height) || (s.width == height && s.height == width)) return true;
    }
    return false;
}

std::vector<SizeLeavingOver> NearestCommonSizes(int64_t length, size_t most) {
    std::vector<SizeLeavingOver> fits;
    for (SizeCandidate size : kCommon) {
        const int64_t frame = size.frameBytes();
        size.frames = length / frame;
        if (size.frames > 0) fits.push_back({size, length % frame});
    }
    // Ties keep the table's order: 3110500 bytes leave 100 over at both 1920x1080 and 960x540, and
    // 1920x1080 comes first.
    std::stable_sort(fits.begin(), fits.end(), [](const auto& a, const auto& b) { return a.leftOver < b.leftOver; });
    if (fits.size() > most) fits.resize(most);
    return fits;
}

std::string CandidatesText(const std::vector<SizeCandidate>& sizes, size_t most) {
    std::string list;
    for (size_t i = 0; i < sizes.size() && i < most; ++i) {
        list += (i == 0 ? "" : ", ") + SizeText(sizes[i].width, sizes[i].height) + " (" + FramesText(sizes[i].frames) +
                ")";
    }
    return list;
}
