#include "tools/zarvo-host/probe/layout_fit.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr size_t kBlocks = 1024;
constexpr size_t kFewestPerBlock = 16;
// Every byte of a small file; an even spread of this many over a large one.
constexpr size_t kMostBytes = size_t{1} << 20;

bool InChroma(const SizeCandidate& s, int64_t at) { return at % s.frameBytes() >= int64_t{s.width} * s.height; }

}  // namespace

int64_t RowAbove(const SizeCandidate& s, int64_t at, int rows) {
    const int64_t luma = int64_t{s.width} * s.height, chroma = luma / 4;
    const int64_t inFrame = at % s.frameBytes();
    if (inFrame < luma) return inFrame >= int64_t{rows} * s.width ? int64_t{rows} * s.width : 0;
    const int64_t half = int64_t{rows} * (s.width / 2);
    return (inFrame - luma) % chroma >= half ? half : 0;
}

double LayoutCost(const Stretch& whole, const SizeCandidate& layout) {
    const std::vector<uint8_t>& bytes = whole.bytes;
    const size_t every = bytes.size() / kMostBytes + 1;
    int64_t sum = 0, n = 0;
    for (size_t i = 0; i < bytes.size(); i += every) {
        const int64_t above = RowAbove(layout, static_cast<int64_t>(i));
        if (above == 0) continue;
        sum += std::abs(bytes[i] - bytes[i - static_cast<size_t>(above)]);
        ++n;
    }
    return n == 0 ? 1e9 : static_cast<double>(sum) / static_cast<double>(n);
}

namespace {

// The byte's distance from what its left, upper and upper-left neighbours
// in its plane predict: the median of left, up and left + up - upper-left,
// which follows an edge either way and a gradient between. -1 for a byte
// in its plane's first row or column.
int NeighbourMiss(const std::vector<uint8_t>& bytes, const SizeCandidate& s, size_t i) {
    const int64_t luma = int64_t{s.width} * s.height, chroma = luma / 4;
    int64_t inPlane = static_cast<int64_t>(i) % s.frameBytes(), row = s.width;
    if (inPlane >= luma) inPlane = (inPlane - luma) % chroma, row = s.width / 2;
    if (inPlane < row || inPlane % row == 0) return -1;
    const size_t up = i - static_cast<size_t>(row);
    const int left = bytes[i - 1], above = bytes[up], corner = bytes[up - 1];
    const int high = std::max(left, above), low = std::min(left, above);
    const int predicted = corner >= high ? low : corner <= low ? high : left + above - corner;
    return std::abs(bytes[i] - predicted);
}

// The second layout's miss less the first's, block by block over `bytes`:
// `misses(i, first, second)` gives both misses of byte i, false for a byte
// one of the layouts cannot read. A block where both miss every byte alike
// says nothing: it is left out, not counted as a block that agrees with
// neither.
template <class Misses>
Difference BlockByBlock(const std::vector<uint8_t>& bytes, Misses misses) {
    const size_t per = std::max(kFewestPerBlock, bytes.size() / kBlocks + 1);
    const size_t every = bytes.size() / kMostBytes + 1;
    std::vector<double> d;
    for (size_t begin = 0; begin < bytes.size(); begin += per) {
        int64_t sum = 0, n = 0, differing = 0;
        for (size_t i = begin; i < std::min(bytes.size(), begin + per); i += every) {
            int first = 0, second = 0;
            if (!misses(i, first, second)) continue;
            sum += second - first;
            differing += first != second;
            ++n;
        }
        if (differing > 0) d.push_back(static_cast<double>(sum) / static_cast<double>(n));
    }
    return PairedDifference(d);
}

}  // namespace

Difference NeighbourDifference(const Stretch& whole, const SizeCandidate& first, const SizeCandidate& second) {
    const std::vector<uint8_t>& bytes = whole.bytes;
    return BlockByBlock(bytes, [&](size_t i, int& a, int& b) {
        a = NeighbourMiss(bytes, first, i);
        b = NeighbourMiss(bytes, second, i);
        return a >= 0 && b >= 0;
    });
}

Difference LayoutDifference(const Stretch& whole, const SizeCandidate& first, const SizeCandidate& second,
                            LaidOutPlanes planes, int rows) {
    const std::vector<uint8_t>& bytes = whole.bytes;
    return BlockByBlock(bytes, [&](size_t i, int& a, int& b) {
        const int64_t at = static_cast<int64_t>(i);
        const int64_t up = RowAbove(first, at, rows), otherUp = RowAbove(second, at, rows);
        if (up == 0 || otherUp == 0 || up == otherUp) return false;
        if (planes == LaidOutPlanes::Chroma && !(InChroma(first, at) && InChroma(second, at))) return false;
        a = std::abs(bytes[i] - bytes[i - static_cast<size_t>(up)]);
        b = std::abs(bytes[i] - bytes[i - static_cast<size_t>(otherUp)]);
        return true;
    });
}

int LayoutPreference(const Stretch& whole, const SizeCandidate& first, const SizeCandidate& second) {
    const int byRows = Preference(LayoutDifference(whole, first, second), kLayoutFloor);
    return byRows != 0 ? byRows : Preference(NeighbourDifference(whole, first, second), kLayoutFloor);
}
