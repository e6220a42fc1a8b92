/*
 * The constructor flattens the sampled bytes of the stretches into arrays that share one index,
 * and tags each byte, for each height, with the row length RowAbove gives it. Compare works from
 * those arrays alone, so many pairs of heights can be held against each other without going back
 * to the sample. Its arguments index the heights in the order `sizes` had.
 */
#include "tools/zarvo-host/probe/plane_row_prediction.h"

#include <algorithm>
#include <cstdlib>

#include "tools/zarvo-host/probe/layout_fit.h"

namespace {

// Enough bytes for a clear figure, few enough for many heights.
constexpr size_t kSampledBytes = size_t{1} << 17;
constexpr size_t kBlocks = 1024;
constexpr size_t kFewestPerBlock = 16;

}  // namespace

PlaneRowPrediction::PlaneRowPrediction(const ProbeSample& sample, int32_t width,
                                       const std::vector<SizeCandidate>& sizes, int64_t limit) {
    const size_t whole = static_cast<size_t>(width), half = whole / 2;
    size_t available = 0;
    for (const Stretch& s : sample.stretches()) {
        if (limit < 0 || s.offset < limit) available += s.bytes.size();
    }
    const size_t every = std::max<size_t>(1, available / kSampledBytes);
    std::vector<int64_t> offsets;
    for (const Stretch& s : sample.stretches()) {
        // Starting a whole row in keeps both look-backs inside the stretch; a stretch no longer
        // than the width adds nothing.
        for (size_t i = whole; i < s.bytes.size(); i += every) {
            const int64_t at = s.offset + static_cast<int64_t>(i);
            if (limit >= 0 && at >= limit) break;
            offsets.push_back(at);
            wholeStep_.push_back(static_cast<uint8_t>(std::abs(s.bytes[i] - s.bytes[i - whole])));
            halfStep_.push_back(static_cast<uint8_t>(std::abs(s.bytes[i] - s.bytes[i - half])));
        }
    }
    const size_t per = std::max(kFewestPerBlock, offsets.size() / kBlocks + 1);
    // The last block may be short: 40 sampled bytes at 16 a block end at 16, 32 and 40. No sampled
    // bytes give no block.
    for (size_t end = per; end < offsets.size() + per; end += per) {
        blockEnds_.push_back(static_cast<uint32_t>(std::min(end, offsets.size())));
    }
    for (const SizeCandidate& s : sizes) {
        std::vector<uint8_t> rows(offsets.size());
        for (size_t k = 0; k < offsets.size(); ++k) {
            const int64_t above = RowAbove(s, offsets[k]);
            rows[k] = above == 0 ? kNoRowAbove : above == width ? kWholeRow : kHalfRow;
        }
        rows_.push_back(std::move(rows));
    }
}

Difference PlaneRowPrediction::Compare(size_t first, size_t second) const {
    const std::vector<uint8_t>& a = rows_[first];
    const std::vector<uint8_t>& b = rows_[second];
    std::vector<double> d;
    size_t begin = 0;
    for (const uint32_t end : blockEnds_) {
        int64_t sum = 0, n = 0;
        for (size_t k = begin; k < end; ++k) {
            if (a[k] == b[k] || a[k] == kNoRowAbove || b[k] == kNoRowAbove) continue;
            const int whole = wholeStep_[k], half = halfStep_[k];
            // The second's step less the first's, so a sum above 0 favours the first: with a
            // whole-row step of 3 and a half-row step of 10, a byte the first puts in luma adds 7.
            sum += a[k] == kWholeRow ? half - whole : whole - half;
            ++n;
        }
        if (n > 0) d.push_back(static_cast<double>(sum) / static_cast<double>(n));
        begin = end;
    }
    return PairedDifference(d);
}
