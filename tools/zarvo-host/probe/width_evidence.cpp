#include "tools/zarvo-host/probe/width_evidence.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "tools/zarvo-host/probe/clear_difference.h"
#include "tools/zarvo-host/probe/seam_readings.h"

namespace {

// Blocks of 32 KiB, or smaller in a small file, so that it has 1024 of them:
// a title on black, a slide's lines of text, hold their edges in few rows.
constexpr size_t kLargestBlock = size_t{32} << 10;
constexpr size_t kSmallestBlock = 128;
constexpr size_t kBlocksInSmallFile = 1024;
constexpr size_t kPositions = 128;
// Steps this many bytes after the one before are of one picture's detail.
constexpr size_t kCloseEdges = 16;
// A block with fewer such steps holds no detail to read rows by (an
// outline crossed once makes one: the step out of it comes a few bytes
// after the step in).
constexpr size_t kFewestCloseEdges = 2;
// A block whose bytes differ by less than this at unrelated places is flat.
constexpr double kFlatBlock = 0.5;
// A picture whose unrelated bytes differ by less than this is flat whole.
constexpr double kFlatPicture = 1.0;
// Odd rows that repeat the row before this much more often than even rows
// do: the picture may as well be two halves side by side.
constexpr double kRepeatedShare = 0.25;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The widest multiple of a width whose rows may line up better than its own
// for the fields of an interlaced frame alone.
constexpr int32_t kWidestFieldMultiple = 4;
// A file this small, read whole, has its seams read row by row.
constexpr int64_t kRowBySeamBytes = int64_t{8} << 20;
// How many widths, those whose rows line up best, are weighed against all.
constexpr size_t kContenders = 8;

// A run of the sample and the positions each width is read at in it.
struct Block {
    const Stretch* stretch;
    size_t from, to;  // within the stretch
    std::vector<size_t> positions;
    std::vector<size_t> dense;  // every 8th byte too, for the contenders
    // Bytes from here on are not held against: a still picture's repeats,
    // where every byte a frame on (or any multiple) is the same again.
    size_t heldUpTo = std::numeric_limits<size_t>::max();
};

uint32_t Mix(uint32_t x) {
    x ^= x >> 16, x *= 0x7feb352d, x ^= x >> 15, x *= 0x846ca68b, x ^= x >> 16;
    return x;
}

// Where a block is read: at bytes that differ from the next, spread over
// the block, as far as there are such; the rest spread evenly. A flat fill
// says nothing of the width, and a picture of flat fills (a cartoon, a
// slide) says it all at its edges, which even spreading would mostly miss.
// None in a flat block, whose neighbouring bytes hardly ever differ: the
// few steps where one plane ends and the next begins say nothing of the
// width, and are more for a wider one. Nor in a block of flat frames so
// small that their planes' steps are many: each is alone between long
// runs, where a picture's edges come close together (an outline, a
// letter, a gradient's steps).
void Place(Block& b) {
    const std::vector<uint8_t>& bytes = b.stretch->bytes;
    const size_t end = std::min(b.to, bytes.size() - 1);
    std::vector<size_t> edges;
    size_t close = 0;  // edges a few bytes after the one before
    for (size_t i = b.from; i < end; ++i) {
        if (bytes[i] == bytes[i + 1]) continue;
        if (!edges.empty() && i - edges.back() <= kCloseEdges) ++close;
        edges.push_back(i);
    }
    if (edges.size() < std::max<size_t>(8, (b.to - b.from) / 2048) || close < kFewestCloseEdges) return;
    const size_t taken = std::min(kPositions, edges.size()), span = b.to - b.from;
    for (size_t k = 0; k < taken; ++k) b.positions.push_back(edges[k * edges.size() / taken]);
    for (size_t k = taken; k < kPositions; ++k) b.positions.push_back(b.from + (k - taken) * span / (kPositions - taken));
    b.dense = edges.size() > 1024 ? std::vector<size_t>() : edges;
    for (size_t i = b.from; i < end; i += 8) b.dense.push_back(i);
}

// Blocks of the sample's first `limit` bytes (-1: all of it), each held
// only against bytes before `limit`.
std::vector<Block> BlocksOf(const ProbeSample& sample, int64_t limit) {
    const int64_t span = limit < 0 ? static_cast<int64_t>(sample.head().bytes.size()) : limit;
    const size_t bytes = std::min(kLargestBlock, std::max(kSmallestBlock, static_cast<size_t>(span) / kBlocksInSmallFile));
    std::vector<Block> blocks;
    for (const Stretch& s : sample.stretches()) {
        for (size_t from = 0; from + bytes / 2 <= s.bytes.size(); from += bytes) {
            if (limit >= 0 && s.offset + static_cast<int64_t>(from) >= limit) break;
            Block b{&s, from, std::min(s.bytes.size(), from + bytes), {}, {}};
            if (limit >= 0) b.heldUpTo = static_cast<size_t>(limit - s.offset);
            Place(b);
            if (!b.positions.empty()) blocks.push_back(std::move(b));
        }
    }
    return blocks;
}

// The mean difference of bytes `distance` apart from the block's positions,
// NaN where the stretch ends too soon.
double StepInBlock(const Block& b, size_t distance, const std::vector<size_t>& positions) {
    const std::vector<uint8_t>& bytes = b.stretch->bytes;
    uint64_t sum = 0;
    size_t n = 0;
    for (const size_t i : positions) {
        if (i + distance >= std::min(bytes.size(), b.heldUpTo)) continue;
        sum += static_cast<uint64_t>(std::abs(bytes[i] - bytes[i + distance]));
        ++n;
    }
    return n < positions.size() / 4 ? kNaN : static_cast<double>(sum) / static_cast<double>(n);
}

// At each of the block's positions, the byte `width + shift` on held
// against the nearer of the byte there and the one `shift` beyond it: a
// byte against the row above it at `width`, moved `shift` bytes either
// way. The mean of those differences; NaN where the stretch ends too soon.
double MovedStepInBlock(const Block& b, size_t width, size_t shift) {
    const std::vector<uint8_t>& bytes = b.stretch->bytes;
    const size_t end = std::min(bytes.size(), b.heldUpTo);
    uint64_t sum = 0;
    size_t n = 0;
    for (const size_t i : b.positions) {
        if (i + width + shift >= end) continue;
        const int below = bytes[i + width + shift];
        sum += static_cast<uint64_t>(std::min(std::abs(below - bytes[i]), std::abs(below - bytes[i + 2 * shift])));
        ++n;
    }
    return n < b.positions.size() / 4 ? kNaN : static_cast<double>(sum) / static_cast<double>(n);
}

double UnrelatedInBlock(const Block& b) {
    const std::vector<uint8_t>& bytes = b.stretch->bytes;
    uint64_t sum = 0;
    for (size_t k = 0; k < b.positions.size(); ++k) {
        const size_t j = Mix(static_cast<uint32_t>(k * 7919 + b.from + 1)) % bytes.size();
        sum += static_cast<uint64_t>(std::abs(bytes[b.positions[k]] - bytes[j]));
    }
    return static_cast<double>(sum) / static_cast<double>(b.positions.size());
}

double Mean(const std::vector<double>& values) {
    double sum = 0;
    size_t n = 0;
    for (const double v : values) {
        if (std::isnan(v)) continue;
        sum += v;
        ++n;
    }
    return n == 0 ? kNaN : sum / static_cast<double>(n);
}

// The mean difference of the rows from `row` to the row before, and of
// a row's bytes from their neighbours, at `width`, from the head.
double RowStep(const std::vector<uint8_t>& head, size_t row, size_t width) {
    uint64_t sum = 0;
    const size_t step = std::max<size_t>(1, width / 64);
    size_t n = 0;
    for (size_t c = 0; c < width; c += step, ++n) sum += std::abs(head[row * width + c] - head[(row - 1) * width + c]);
    return static_cast<double>(sum) / static_cast<double>(n);
}
double RowActivity(const std::vector<uint8_t>& head, size_t row, size_t width) {
    uint64_t sum = 0;
    const size_t step = std::max<size_t>(1, width / 64);
    size_t n = 0;
    for (size_t c = 0; c + 1 < width; c += step, ++n) sum += std::abs(head[row * width + c] - head[row * width + c + 1]);
    return static_cast<double>(sum) / static_cast<double>(n);
}

// How much more often rows of one parity repeat the row before, byte
// for byte, than rows of the other: in two identical halves side by
// side, read at half their width, every odd luma row of a frame is the
// even row before it again (frames begin on even rows), while the even
// rows repeat only as often as the picture's own rows do. Text whose
// strokes are two rows tall, or a cartoon's flat fills, repeat as often
// on rows of either parity.
double RepeatedShare(const std::vector<uint8_t>& head, size_t width) {
    const size_t rows = head.size() / width;
    if (rows < 8) return 0;
    const size_t tries = std::min<size_t>(4096, rows - 3);
    size_t structured[2] = {0, 0}, repeated[2] = {0, 0};
    for (size_t k = 0; k < tries; ++k) {
        const size_t r = 2 + k * (rows - 3) / tries;
        if (RowActivity(head, r, width) < 0.5) continue;
        ++structured[r % 2];
        if (RowStep(head, r, width) == 0) ++repeated[r % 2];
    }
    if (structured[0] == 0 || structured[1] == 0) return 0;
    const double odd = static_cast<double>(repeated[1]) / static_cast<double>(structured[1]);
    const double even = static_cast<double>(repeated[0]) / static_cast<double>(structured[0]);
    return odd >= 0.5 ? odd - even : 0;
}

class WidthEvidence {
public:
    WidthEvidence(ProbeSample& sample, const std::vector<SizeCandidate>& sizes) : sample_(sample), sizes_(sizes) {
        for (const SizeCandidate& s : sizes) {
            if (widths_.empty() || widths_.back() != s.width) widths_.push_back(s.width);
        }
        const int64_t still = StillFrameBytes(sample, sizes);
        for (Block& b : BlocksOf(sample, still > 0 ? still : -1)) {
            const double unrelated = UnrelatedInBlock(b);
            if (unrelated < kFlatBlock) continue;
            blocks_.push_back(std::move(b));
            unrelated_.push_back(unrelated);
        }
        steps_.assign(widths_.size(), std::vector<double>(blocks_.size()));
        for (size_t w = 0; w < widths_.size(); ++w) {
            for (size_t k = 0; k < blocks_.size(); ++k) steps_[w][k] = StepInBlock(blocks_[k], widths_[w], blocks_[k].positions);
        }
        dense_.resize(widths_.size());
        motion_.assign(widths_.size(), -1);
    }

    const std::vector<int32_t>& widths() const { return widths_; }
    bool flat() const { return blocks_.size() < kFewestBlocks || Mean(unrelated_) < kFlatPicture; }
    size_t blocks() const { return blocks_.size(); }
    double unrelated() const { return Mean(unrelated_); }
    double Step(size_t w) const { return Mean(steps_[w]); }

    // The contenders' row steps read again at many more places, so that a
    // smooth picture's small steps stand clear of the sampling's own noise.
    void ReadDensely(size_t w) {
        if (!dense_[w].empty()) return;
        dense_[w].resize(blocks_.size());
        for (size_t k = 0; k < blocks_.size(); ++k) dense_[w][k] = StepInBlock(blocks_[k], widths_[w], blocks_[k].dense);
    }

    // The second width's row step less the first's, block by block.
    Difference StepDifference(size_t first, size_t second, double extra = 0) const {
        const bool dense = !dense_[first].empty() && !dense_[second].empty();
        const std::vector<double>& firstSteps = dense ? dense_[first] : steps_[first];
        const std::vector<double>& secondSteps = dense ? dense_[second] : steps_[second];
        std::vector<double> d;
        for (size_t k = 0; k < blocks_.size(); ++k) {
            const double a = firstSteps[k], b = secondSteps[k];
            if (!std::isnan(a) && !std::isnan(b)) d.push_back(b - a - extra);
        }
        return PairedDifference(d);
    }

    // Whether the rows at `w` step less than unrelated bytes do.
    bool LinedUp(size_t w) const {
        std::vector<double> d;
        for (size_t k = 0; k < blocks_.size(); ++k) {
            if (!std::isnan(steps_[w][k])) d.push_back(unrelated_[k] - steps_[w][k]);
        }
        return PairedDifference(d).ClearlyAbove(0.02 * unrelated());
    }

    int Prefers(size_t a, size_t b) {
        const int32_t wa = widths_[a], wb = widths_[b];
        const int rows = Preference(StepDifference(a, b), 0.0002 * unrelated());
        // Where one width is twice or four times the other, motion can
        // favour the wider: rows an even number apart lie in the same field
        // of an interlaced frame, and a picture moving down meets its own
        // past some rows further on in the other field. Rows further apart
        // than that are no longer alike in a field, and an odd multiple puts
        // rows of both fields side by side: those weigh as any width does,
        // save that where their rows tie, rows two apart may speak for the
        // narrower.
        const bool multipleOfOther = wa % wb == 0 || wb % wa == 0;
        const int32_t multiple = std::max(wa, wb) / std::min(wa, wb);
        if (!multipleOfOther || (multiple != 2 && multiple != kWidestFieldMultiple)) {
            // Unless the loser is a field's motion off the true width.
            if (!multipleOfOther && rows != 0 && FieldsDisagree(rows > 0 ? a : b, rows > 0 ? b : a)) return 0;
            return rows == 0 ? FieldsOfNarrower(a, b) : rows;
        }
        const bool aNarrow = wa < wb;
        const size_t narrow = aNarrow ? a : b, wide = aNarrow ? b : a;
        const int toA = aNarrow ? 1 : -1;  // a preference for the narrower, as one for a
        int forNarrow = 0, forWide = 0;
        if (rows == toA && !RowsRepeatInPairs(narrow)) ++forNarrow;
        if (rows == -toA && (RowsBeyondMotion(narrow, wide) || RowsBeyondFieldShift(narrow, wide))) ++forWide;
        // Two identical halves side by side have a seam down the middle
        // as rows of half the width do: where rows repeat in pairs, neither
        // the rows nor the seam speak for the narrow width.
        const int seam = Seam(narrow, wide);
        if (seam > 0 && !RowsRepeatInPairs(narrow)) ++forNarrow;
        if (seam < 0) ++forWide;
        if (forNarrow > 0 && forWide == 0) return toA;
        if (forWide > 0 && forNarrow == 0) return -toA;
        return 0;
    }

    // Whether rows two apart, which lie in the same field of an interlaced
    // frame, line up clearly better at `loser` than at `winner`, whose
    // neighbouring rows line up better, the two widths a field's motion
    // apart. Where the picture moves between fields by a few columns, a
    // width that many columns short puts each row over the one above it in
    // the other field, moved with it: better than the true width does. Two
    // rows down at that width, the same field lies twice as far to the
    // side, and the true width wins again.
    bool FieldsDisagree(size_t winner, size_t loser) {
        if (std::abs(widths_[winner] - widths_[loser]) > kFieldMotion) return false;
        return TwoRowsApartDifference(loser, winner).ClearlyAbove(0.0002 * unrelated());
    }

    // +1 for a, -1 for b, where the narrower of the two lines up rows two
    // apart clearly better than the wider does; 0 otherwise, and for widths
    // not a field's motion off three or more times the other (or twice it,
    // not exactly). Asked only where the rows say neither: a cartoon's
    // flat fills line up rows two apart at a third of its width too, but
    // its rows beat that width. At the true width of an interlaced frame
    // rows two apart lie in one field. The wider puts each row over a row
    // of the other field, some rows up, where the picture's motion may
    // line it up; its rows two apart lie 2k rows up, moved twice as far.
    // One wide picture's rows two apart are rows of it, and its narrower
    // reads a row as two or three.
    int FieldsOfNarrower(size_t a, size_t b) {
        const size_t wide = widths_[a] > widths_[b] ? a : b, narrow = wide == a ? b : a;
        const int32_t wideWidth = widths_[wide], narrowWidth = widths_[narrow];
        if (wideWidth < 2 * narrowWidth - kFieldMotion) return 0;
        const int32_t multiple = (wideWidth + narrowWidth / 2) / narrowWidth;
        if (std::abs(wideWidth - multiple * narrowWidth) > kFieldMotion) return 0;
        if (!TwoRowsApartDifference(narrow, wide).ClearlyAbove(0.0002 * unrelated())) return 0;
        return narrow == a ? 1 : -1;
    }

    // Whether the rows at `w` are the same all down the picture: they do
    // not step in most blocks, and the head never changes them row after
    // row. Then every multiple of the width, and every height, lines them
    // up as well, whether or not the length allows it. A screen
    // recording's fills keep their rows in most blocks too, but its text
    // changes them row after row.
    bool RowsNeverChange(size_t w) const {
        std::vector<double> steps;
        for (const double step : steps_[w]) {
            if (!std::isnan(step)) steps.push_back(step);
        }
        if (steps.empty()) return false;
        std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
        return steps[steps.size() / 2] == 0 && !ChangesRowAfterRow(w);
    }

    // Rows at `w` that repeat the one before, each between two that do not.
    bool RowsRepeatInPairs(size_t w) {
        if (repeats_.empty()) repeats_.assign(widths_.size(), -1);
        if (repeats_[w] < 0) repeats_[w] = ::RowsRepeatInPairs(sample_, widths_[w]) ? 1 : 0;
        return repeats_[w] == 1;
    }

private:
    // The step of rows two apart at the second width less at the first,
    // block by block.
    Difference TwoRowsApartDifference(size_t first, size_t second) {
        ReadTwoRowsApart(first);
        ReadTwoRowsApart(second);
        std::vector<double> d;
        for (size_t k = 0; k < blocks_.size(); ++k) {
            const double a = twoRows_[first][k], b = twoRows_[second][k];
            if (!std::isnan(a) && !std::isnan(b)) d.push_back(b - a);
        }
        return PairedDifference(d);
    }

    void ReadTwoRowsApart(size_t w) {
        if (twoRows_.empty()) twoRows_.resize(widths_.size());
        if (!twoRows_[w].empty()) return;
        twoRows_[w].resize(blocks_.size());
        for (size_t k = 0; k < blocks_.size(); ++k) {
            twoRows_[w][k] = StepInBlock(blocks_[k], 2 * static_cast<size_t>(widths_[w]), blocks_[k].positions);
        }
    }

    // Whether three rows running in the head at `w` each differ from the
    // row above. Rows the same within each plane change only where a plane
    // starts: one row, or two where a chroma plane starts inside a row of
    // the width, and the next start is at least four rows on.
    bool ChangesRowAfterRow(size_t w) const {
        const std::vector<uint8_t>& head = sample_.head().bytes;
        const size_t width = static_cast<size_t>(widths_[w]);
        size_t running = 0;
        for (size_t row = width; row + width <= head.size(); row += width) {
            const auto at = [&](size_t i) { return head.begin() + static_cast<std::ptrdiff_t>(i); };
            running = std::equal(at(row), at(row + width), at(row - width)) ? 0 : running + 1;
            if (running == 3) return true;
        }
        return false;
    }

    // How much a frame differs from the next where nothing is misplaced: the
    // least over the frame sizes the length allows at `width`. -1 where the
    // file holds no two frames of any of them.
    // The least of either width's, since the true frame size is among the
    // sizes of one of them; 1e9 where neither has one to read.
    double Motion(size_t narrow, size_t wide) {
        const double a = Motion(narrow), b = Motion(wide);
        return std::min(a < 0 ? 1e9 : a, b < 0 ? 1e9 : b);
    }
    double Motion(size_t w) {
        if (motion_[w] != -1) return motion_[w];
        double least = -2;
        for (const SizeCandidate& s : sizes_) {
            if (s.width != widths_[w] || s.frames < 2) continue;
            const std::vector<double> steps = FrameSteps(sample_, s.frameBytes());
            if (!steps.empty() && (least < 0 || MeanOf(steps) < least)) least = MeanOf(steps);
        }
        return motion_[w] = least;
    }

    // The wider width's rows beat the narrower's by more than the frames'
    // motion explains: no field of an interlaced frame is that unlike the
    // other.
    bool RowsBeyondMotion(size_t narrow, size_t wide) {
        const double motion = Motion(narrow, wide);
        return motion < 1e9 && StepDifference(wide, narrow, motion).ClearlyAbove(0);
    }

    // The wider width's rows beat the narrower's even where these are read
    // a field's motion to the side. At the narrow width, each row of an
    // interlaced frame lies over a row of the other field, and lines up
    // with it once moved as the picture moved between the fields: one way
    // under a row of the first field, the other way under one of the
    // second, so each byte is held against the nearer of the two. Half rows
    // of one wide picture lie side by side, and no such move lines them up.
    // The move is the one that lines the rows up best over the whole
    // sample, as a camera moves the whole picture.
    bool RowsBeyondFieldShift(size_t narrow, size_t wide) const {
        const size_t width = static_cast<size_t>(widths_[narrow]);
        const size_t reach = std::min<size_t>(kFieldMotion, width / 2 - 1);
        double least = 0;
        std::vector<double> moved;
        for (size_t shift = 0; shift <= reach; ++shift) {
            std::vector<double> steps(blocks_.size());
            for (size_t k = 0; k < blocks_.size(); ++k) steps[k] = MovedStepInBlock(blocks_[k], width, shift);
            const double mean = Mean(steps);
            if (!std::isnan(mean) && (moved.empty() || mean < least)) least = mean, moved = std::move(steps);
        }
        std::vector<double> d;
        for (size_t k = 0; k < moved.size(); ++k) {
            if (!std::isnan(moved[k]) && !std::isnan(steps_[wide][k])) d.push_back(moved[k] - steps_[wide][k]);
        }
        return PairedDifference(d).ClearlyAbove(0.02 * unrelated());
    }

    // One seam reading a block, from blocks whose rows step less at the
    // wide width than at the narrow one.
    SeamReadings SeamsByBlock(size_t narrow, size_t wide) const {
        const size_t width = static_cast<size_t>(widths_[wide]), inner = static_cast<size_t>(widths_[narrow]);
        SeamReadings readings;
        for (size_t k = 0; k < blocks_.size(); ++k) {
            const Block& b = blocks_[k];
            if (steps_[wide][k] < steps_[narrow][k]) ReadSeamsInBlock(*b.stretch, b.from, b.to, inner, width, readings);
        }
        return readings;
    }

    // +1 where the middle of the wide rows steps as their edge does, and
    // both clearly more than inside the rows: a seam down the middle as at the edge,
    // where a row of the narrow width ends and the next begins. -1 where the
    // middle steps less than the edge: under the narrow width both are where
    // rows meet, so only a wide picture, whose middle is inside it, parts
    // them so. Where the middle steps more, nothing is said: in an
    // interlaced frame of the narrow width one seam is where a row of the
    // first field meets one of the second and the other the reverse, and
    // motion parts them; a wide picture may have a line down its middle. 0
    // too for no seam to tell by (edges that match the inside: black bars,
    // white margins). Read only in blocks whose rows step less at the
    // wide width than at the narrow one: the luma of a wide frame, or that
    // of an interlaced narrow one; not chroma, whose rows are half as long.
    int Seam(size_t narrow, size_t wide) const {
        SeamReadings readings;
        if (static_cast<int64_t>(sample_.head().bytes.size()) == sample_.length() &&
            sample_.length() <= kRowBySeamBytes) {
            readings = SeamsByRow(sample_.head().bytes, static_cast<size_t>(widths_[narrow]), static_cast<size_t>(widths_[wide]));
        } else {
            readings = SeamsByBlock(narrow, wide);
        }
        const std::vector<double>& midLessEdge = readings.midLessEdge;
        const std::vector<double>& midLessInside = readings.midLessInside;
        const std::vector<double>& edgeLessInside = readings.edgeLessInside;
        const double floor = 0.02 * unrelated();
        // +1 where the middle steps more than the edge, -1 where less.
        const int middleSteps = Preference(PairedDifference(midLessEdge), floor);
        // +1 where the middle steps more than the inside of the rows, -1
        // where less.
        const int middleOverInside = Preference(PairedDifference(midLessInside), floor);
        // Rows of the narrow width meet at the middle as at the edge: the
        // middle's seam holds at least half the edge's, block by block (+1;
        // -1 where clearly less). A wide picture's middle, inside it, steps
        // little more than the rest of the inside does.
        const int middleSeam = Preference(PairedDifference(readings.MidLessHalfTheEdge()), floor);
        // Less: inside a wide picture, where the middle holds less than
        // half the edge's seam. Motion parts the two seams of an
        // interlaced frame either way, but each is still a seam.
        if (middleSteps < 0) return middleSeam < 0 ? -1 : 0;
        if (middleSteps > 0) {
            // More: a field's seam, or a wide picture's middle line; or,
            // where the edges step less than the inside (margins, bars, a
            // desktop, flat in every row) and the middle no less, the
            // inside of one wide picture. Under the narrow width a flat
            // border meets a flat border at the middle too.
            const bool flatEdges = Preference(PairedDifference(edgeLessInside), floor) < 0;
            return flatEdges && middleOverInside >= 0 ? -1 : 0;
        }
        const bool bothSeams = middleSeam > 0 && PairedDifference(edgeLessInside).ClearlyAbove(floor);
        return bothSeams ? 1 : 0;
    }

    ProbeSample& sample_;
    const std::vector<SizeCandidate>& sizes_;
    std::vector<int32_t> widths_;
    std::vector<Block> blocks_;
    std::vector<double> unrelated_;
    std::vector<std::vector<double>> steps_;  // [width][block]
    std::vector<std::vector<double>> dense_;  // likewise, for the widths read densely
    std::vector<std::vector<double>> twoRows_;  // likewise, rows two apart, for the widths weighed so
    std::vector<double> motion_;
    std::vector<int> repeats_;
};

}  // namespace

bool RowsRepeatInPairs(const ProbeSample& sample, int32_t width) {
    return RepeatedShare(sample.head().bytes, static_cast<size_t>(width)) >= kRepeatedShare;
}

WidthChoice ChooseWidth(ProbeSample& sample, const std::vector<SizeCandidate>& sizes, int32_t weighed) {
    WidthEvidence evidence(sample, sizes);
    WidthChoice choice;
    choice.widths = evidence.widths();
    const size_t n = choice.widths.size();
    const double unrelated = std::max(evidence.unrelated(), 1e-9);
    for (size_t w = 0; w < n; ++w) {
        const double step = evidence.Step(w);
        choice.rowStep.push_back(std::isnan(step) ? 1 : step / unrelated);
    }
    choice.standings = Standings(n);
    choice.blocksWithSteps = evidence.blocks();
    if (evidence.flat()) {
        choice.outcome = WidthChoice::Outcome::Flat;
        choice.best = 0;
        return choice;
    }
    // The contenders, those whose rows line up best, each weighed against
    // every width: a width beaten by one of them by its rows cannot beat
    // them all, and a length of thousands of sizes has hundreds of widths.
    std::vector<size_t> order(n);
    for (size_t w = 0; w < n; ++w) order[w] = w;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return choice.rowStep[a] < choice.rowStep[b]; });
    order.resize(std::min(n, kContenders));
    for (size_t w = 0; w < n; ++w) {
        if (choice.widths[w] == weighed && std::find(order.begin(), order.end(), w) == order.end()) order.push_back(w);
    }
    for (const size_t w : order) evidence.ReadDensely(w);
    std::vector<bool> done(n * n, false);
    for (const size_t a : order) {
        for (size_t b = 0; b < n; ++b) {
            if (a == b || done[a * n + b]) continue;
            done[a * n + b] = done[b * n + a] = true;
            // Multiples and parts differ least: read them densely too.
            if (choice.widths[a] % choice.widths[b] == 0 || choice.widths[b] % choice.widths[a] == 0) {
                evidence.ReadDensely(b);
            }
            choice.standings.Record(a, b, evidence.Prefers(a, b));
        }
    }
    choice.best = choice.standings.LeastBeaten(choice.rowStep);
    const size_t best = static_cast<size_t>(choice.best);
    if (!evidence.LinedUp(best)) {
        choice.outcome = WidthChoice::Outcome::NoStructure;
        return choice;
    }
    if (evidence.RowsNeverChange(best)) {
        choice.outcome = WidthChoice::Outcome::RowsNeverChange;
        return choice;
    }
    choice.chosen = Winner(n, [&](size_t a, size_t b) { return choice.standings.beats[a][b]; });
    if (choice.chosen >= 0) {
        choice.outcome = WidthChoice::Outcome::Chosen;
        return choice;
    }
    for (size_t w = 0; w < n && choice.rival < 0; ++w) {
        if (w != best && choice.standings.beats[best][w] <= 0) choice.rival = static_cast<int>(w);
    }
    const int32_t rivalWidth = choice.widths[static_cast<size_t>(choice.rival)];
    const bool doubled = rivalWidth == 2 * choice.widths[best];
    choice.outcome = doubled && evidence.RowsRepeatInPairs(best) ? WidthChoice::Outcome::RowsRepeat
                                                                 : WidthChoice::Outcome::Undecided;
    return choice;
}
