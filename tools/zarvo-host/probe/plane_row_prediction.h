// How well each height's layout of planes predicts the bytes, at one width.
//
// A height puts every byte in a plane: luma rows as long as the width,
// chroma rows half as long. In the true layout each byte is most like the
// one a row above it in its own plane; read with the wrong plane's row
// length, a luma byte is held against one half a row to the side, and a
// chroma byte against one two rows up. Bytes are sampled once, their steps
// at a whole and at half a row read once; two heights are held against each
// other only where they give a byte different row lengths, block by block,
// so that a small frame's planes (a 16x16 frame's chroma is 64 bytes) count
// byte by byte rather than by windows larger than they are.
#ifndef ZARVO_TOOLS_ZARVO_HOST_PROBE_PLANE_ROW_PREDICTION_H
#define ZARVO_TOOLS_ZARVO_HOST_PROBE_PLANE_ROW_PREDICTION_H

#include <cstdint>
#include <vector>

#include "tools/zarvo-host/probe/clear_difference.h"
#include "tools/zarvo-host/probe/probe_sample.h"
#include "tools/zarvo-host/probe/size_candidates.h"

class PlaneRowPrediction {
public:
    // `sizes` all `width` wide; only bytes before `limit` are read (-1: all).
    PlaneRowPrediction(const ProbeSample& sample, int32_t width, const std::vector<SizeCandidate>& sizes,
                       int64_t limit);

    // The second height's cost less the first's, block by block, over the
    // bytes the two give different row lengths.
    Difference Compare(size_t first, size_t second) const;

private:
    enum Row : uint8_t { kNoRowAbove = 0, kWholeRow = 1, kHalfRow = 2 };
    std::vector<uint8_t> wholeStep_, halfStep_;  // per sampled byte
    std::vector<uint32_t> blockEnds_;             // sampled bytes, by block
    std::vector<std::vector<uint8_t>> rows_;      // per height, per sampled byte: a Row
};

#endif
