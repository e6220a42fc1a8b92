/*
 * Compares the byte step at a possible seam with the step at the row's start and the average step
 * inside the row. ReadSeamsInBlock pools rows of a block into one reading, while SeamsByRow makes
 * one reading of each row it keeps. Both gather through SeamSums, which appends to the three lists
 * together, so their entries match by index.
 */
#include "tools/zarvo-host/probe/seam_readings.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct SeamSums {
    double mid = 0, inside = 0, edge = 0;
    size_t rows = 0;

    // The row of `width` from `row` in `bytes`: its seam, its edge, and
    // steps between neighbours spread over the row clear of its edge.
    void Add(const std::vector<uint8_t>& bytes, size_t row, size_t inner, size_t width) {
        // Looks one byte back, so a row may not begin at index 0; both callers start later.
        const auto step = [&](size_t i) { return static_cast<double>(std::abs(bytes[i] - bytes[i - 1])); };
        mid += step(row + inner);
        edge += step(row);
        double across = 0;
        // Sixteen places inside the row: at width 1920 they run from 114 to 1806 bytes in.
        for (size_t c = 1; c <= 16; ++c) across += step(row + 2 + c * (width - 3) / 17);
        inside += across / 16;
        ++rows;
    }
    void Into(SeamReadings& readings) const {
        const double n = static_cast<double>(rows);
        readings.midLessEdge.push_back((mid - edge) / n);
        readings.midLessInside.push_back((mid - inside) / n);
        readings.edgeLessInside.push_back((edge - inside) / n);
    }
};

}  // namespace

std::vector<double> SeamReadings::MidLessHalfTheEdge() const {
    std::vector<double> half;
    // With steps of 4 inside, 20 at the edge and 14 in the middle, this is 10 - 16 / 2 = 2, so the
    // middle holds over half the seam.
    for (size_t k = 0; k < midLessInside.size(); ++k) half.push_back(midLessInside[k] - edgeLessInside[k] / 2);
    return half;
}

void ReadSeamsInBlock(const Stretch& s, size_t from, size_t to, size_t inner, size_t width, SeamReadings& into) {
    const std::vector<uint8_t>& bytes = s.bytes;
    const int64_t at = s.offset + static_cast<int64_t>(from);
    const int64_t w = static_cast<int64_t>(width);
    // Rounds up to a row start counted from the file, then turns it into an index in `s`: offset
    // 1000, from 0 and width 320 give 1280, index 280.
    size_t row = static_cast<size_t>((at + w - 1) / w * w - s.offset);
    if (row < 1) row += width;
    // At most 64 rows of a long block.
    const size_t rowStride = std::max<size_t>(width, (to - from) / 64 / width * width);
    SeamSums sums;
    for (; row + width < to && row + width < bytes.size(); row += rowStride) sums.Add(bytes, row, inner, width);
    // Without a row, Into would divide by zero.
    if (sums.rows > 0) sums.Into(into);
}

SeamReadings SeamsByRow(const std::vector<uint8_t>& bytes, size_t inner, size_t width) {
    SeamReadings readings;
    for (size_t row = width; row + width <= bytes.size(); row += width) {
        const auto at = [&](size_t i) { return bytes.begin() + static_cast<std::ptrdiff_t>(i); };
        if (std::equal(at(row), at(row + width), at(row - width))) continue;
        uint64_t atWide = 0, atNarrow = 0;
        for (size_t c = 0; c < width; ++c) {
            atWide += static_cast<uint64_t>(std::abs(bytes[row + c] - bytes[row + c - width]));
            atNarrow += static_cast<uint64_t>(std::abs(bytes[row + c] - bytes[row + c - inner]));
        }
        // A tie is left out too, as it favours neither distance.
        if (atWide >= atNarrow) continue;
        SeamSums sums;
        sums.Add(bytes, row, inner, width);
        sums.Into(readings);
    }
    return readings;
}
