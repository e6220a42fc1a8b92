#include "tools/zarvo-host/probe/width_by_layout.h"

#include <algorithm>

#include "tools/zarvo-host/probe/height_evidence.h"
#include "tools/zarvo-host/probe/layout_fit.h"
#include "tools/zarvo-host/probe/seam_readings.h"

namespace {

// A file this small, read whole (or a still picture's frame this small),
// whose blocks are too few for the rows to speak, is laid out whole at
// every width instead.
constexpr int64_t kLaidOutWhenFlat = int64_t{64} << 10;
// Flat in truth is flat in every block: a picture has steps in some.
constexpr size_t kFewestBlocksLaidOut = 2;

// Of every width's best layout, the one whose bytes are most like the row
// above them.
int BestLaidOutWidth(ProbeSample& sample, const std::vector<SizeCandidate>& sizes, const WidthChoice& c) {
    int best = -1;
    double least = 0;
    for (size_t w = 0; w < c.widths.size(); ++w) {
        const HeightChoice h = ChooseHeight(sample, c.widths[w], sizes);
        if (h.best < 0) continue;
        const double cost = LayoutCost(HeadOnce(sample, sizes), h.sizes[static_cast<size_t>(h.best)]);
        if (best < 0 || cost < least) best = static_cast<int>(w), least = cost;
    }
    return best;
}

// The middle of the rows of a width twice or four times another, where a
// row of the narrower would begin, read row by row over a file read whole.
// The bar is below the rows' own: the layouts have already spoken, and the
// middle has only to say whether their fit is one picture's, or one
// field's rows of an interlaced frame read two at a time.
constexpr double kMiddleOfRowsZ = 3.0;

struct MiddleOfRows {
    Difference lessEdge, lessInside, lessHalfTheEdge;  // the middle's step less these, row by row
};

MiddleOfRows ReadMiddleOfRows(const Stretch& whole, int32_t narrow, int32_t wide) {
    const SeamReadings seams = SeamsByRow(whole.bytes, static_cast<size_t>(narrow), static_cast<size_t>(wide));
    return {PairedDifference(seams.midLessEdge), PairedDifference(seams.midLessInside),
            PairedDifference(seams.MidLessHalfTheEdge())};
}

// `sign` +1: the difference stands clear above zero; -1: below.
bool ClearOfZero(const Difference& d, double sign) { return d.blocks >= kFewestBlocks && sign * d.z > kMiddleOfRowsZ; }

// Whether the middle is inside one picture: it steps clearly less than the
// rows' edge, where two rows meet, and clearly nearer the inside of the
// rows than the edge. An interlaced frame `narrow` wide read `wide` wide
// has two of its rows meet there too, one of each field: its middle steps
// as its edge does.
bool MiddleInsideOnePicture(const Stretch& whole, int32_t narrow, int32_t wide) {
    const MiddleOfRows middle = ReadMiddleOfRows(whole, narrow, wide);
    return ClearOfZero(middle.lessEdge, -1) && ClearOfZero(middle.lessHalfTheEdge, -1);
}

// The reverse: the middle steps clearly more than the inside of the rows,
// as where two rows meet. (Two pictures side by side, whose middle is a
// seam too, line their rows up clearly better at the wider width: the
// rows tell them before any layout is read.)
bool MiddleASeam(const Stretch& whole, int32_t narrow, int32_t wide) {
    return ClearOfZero(ReadMiddleOfRows(whole, narrow, wide).lessInside, 1);
}

// +1 where the chroma of `laidOut` lines up better than that of the same
// frames read `width` wide, -1 where worse, 0 for neither or where the
// frames' rows do not divide into that width.
int ChromaAgainstOtherReading(const Stretch& whole, const SizeCandidate& laidOut, int32_t width) {
    const int64_t luma = int64_t{laidOut.width} * laidOut.height;
    if (luma % width != 0) return 0;
    const SizeCandidate other{width, static_cast<int32_t>(luma / width), laidOut.frames};
    return Preference(LayoutDifference(whole, laidOut, other, LaidOutPlanes::Chroma), kLayoutFloor);
}

// Whether the best layout of the width `best` beats, byte by byte, the best
// layout of each width its rows do not beat; if so it is chosen. Twice or
// four times a width puts rows of one field of an interlaced frame under
// each other, and beats the true width byte by byte, whatever its chroma:
// the plug-in's chroma rows are each made from both fields, but other
// tools interleave the chroma of two fields as they do the luma. So the
// layout speaks for the wider of the two only where the middle of its rows
// is inside one picture, not where two rows of the narrower meet. The
// narrower wins outright where that middle is a seam; its layout speaks
// for it
// where the chroma of the same frames read at the wider width lines up
// worse (chroma made from both fields lines up at the true width only), or
// where its whole layout beats the wider's; for neither where the
// narrower's rows repeat in pairs (two identical halves side by side read
// the same at half their width).
bool ChooseByLayout(ProbeSample& sample, const std::vector<SizeCandidate>& sizes, WidthChoice& c, size_t best) {
    const Stretch& whole = HeadOnce(sample, sizes);
    const HeightChoice first = ChooseHeight(sample, c.widths[best], sizes);
    if (first.best < 0) return false;
    const SizeCandidate& laidOut = first.sizes[static_cast<size_t>(first.best)];
    std::vector<size_t> beaten;
    for (size_t w = 0; w < c.widths.size(); ++w) {
        if (w == best || c.standings.beats[best][w] > 0) continue;
        const int32_t wide = std::max(c.widths[w], laidOut.width), narrow = std::min(c.widths[w], laidOut.width);
        if (wide % narrow == 0 && (wide / narrow == 2 || wide / narrow == 4)) {
            if (RowsRepeatInPairs(sample, narrow) || RowsRepeatInPairs(sample, 2 * narrow)) return false;
            if (wide == laidOut.width && !MiddleInsideOnePicture(whole, narrow, wide)) return false;
            if (ChromaAgainstOtherReading(whole, laidOut, c.widths[w]) > 0 ||
                MiddleASeam(whole, narrow, wide)) {
                beaten.push_back(w);
                continue;
            }
        }
        const HeightChoice other = ChooseHeight(sample, c.widths[w], sizes);
        if (other.best < 0) return false;
        const SizeCandidate& otherLayout = other.sizes[static_cast<size_t>(other.best)];
        if (LayoutPreference(whole, laidOut, otherLayout) <= 0) return false;
        // A picture moving a few columns between fields lines up under the
        // row above, in the other field, at a width that many columns short;
        // two rows up, in its own field, only at its true width.
        if (wide % narrow != 0 && wide - narrow <= kFieldMotion &&
            Preference(LayoutDifference(whole, laidOut, otherLayout, LaidOutPlanes::All, 2), kLayoutFloor) < 0) {
            return false;
        }
        beaten.push_back(w);
    }
    for (const size_t w : beaten) c.standings.Record(best, w, 1);
    c.best = c.chosen = static_cast<int>(best);
    c.rival = -1;
    c.outcome = WidthChoice::Outcome::Chosen;
    return true;
}

// Sizes narrower than `width` whose frames fit whole, side by side, in a
// row of it.
std::vector<SizeCandidate> FramesFittingARow(const std::vector<SizeCandidate>& sizes, int32_t width) {
    std::vector<SizeCandidate> fitting;
    for (const SizeCandidate& s : sizes) {
        if (s.width < width && width % s.width == 0 && width % s.frameBytes() == 0) fitting.push_back(s);
    }
    return fitting;
}

}  // namespace

void SettleWidthByLayout(ProbeSample& sample, const std::vector<SizeCandidate>& sizes, WidthChoice& c) {
    const bool wholeRead = static_cast<int64_t>(sample.head().bytes.size()) == sample.length();
    const int64_t still = StillFrameBytes(sample, sizes);
    const bool small = (wholeRead && sample.length() <= kLaidOutWhenFlat) || (still > 0 && still <= kLaidOutWhenFlat);
    const bool flatAndSmall = c.outcome == WidthChoice::Outcome::Flat && small && c.blocksWithSteps >= kFewestBlocksLaidOut;
    const bool undecided = c.outcome == WidthChoice::Outcome::Undecided && (wholeRead || still > 0);
    if (!flatAndSmall && !undecided) return;
    if (flatAndSmall) c.best = BestLaidOutWidth(sample, sizes, c);
    if (c.best < 0) return;
    // Half or a quarter of the best too, as an interlaced frame read twice
    // or four times as wide lines up best; and the width the best does not
    // beat, and the widths of frames that fit whole in a row of the best,
    // as small frames each like the next line up rows of whole frames.
    const int32_t width = c.widths[static_cast<size_t>(c.best)];
    const int32_t rival = c.rival >= 0 ? c.widths[static_cast<size_t>(c.rival)] : 0;
    std::vector<int32_t> tried{width, width / 2, width / 4, rival};
    for (const SizeCandidate& s : FramesFittingARow(sizes, width)) {
        if (std::find(tried.begin(), tried.end(), s.width) == tried.end()) tried.push_back(s.width);
    }
    for (const int32_t t : tried) {
        const auto at = std::find(c.widths.begin(), c.widths.end(), t);
        if (at != c.widths.end() && ChooseByLayout(sample, sizes, c, static_cast<size_t>(at - c.widths.begin()))) return;
    }
}

bool SettleFramesInRows(ProbeSample& sample, const std::vector<SizeCandidate>& sizes, WidthChoice& c) {
    if (c.chosen < 0) return true;
    const int32_t width = c.widths[static_cast<size_t>(c.chosen)];
    const HeightChoice heights = ChooseHeight(sample, width, sizes);
    if (heights.best < 0) return true;
    const SizeCandidate& layout = heights.sizes[static_cast<size_t>(heights.chosen >= 0 ? heights.chosen : heights.best)];
    // A height of many frames is the width's own evidence; rows of whole
    // frames overturn it only where their layout beats it, not where the
    // first frames are too flat to tell (a fade's black).
    const bool manyFrames = heights.chosen >= 0 && layout.frames != 1;
    int frames = -1;  // into the fitting sizes: the one whose layout beats the width's
    bool ruledOut = true;
    const std::vector<SizeCandidate> fitting = FramesFittingARow(sizes, width);
    for (size_t k = 0; k < fitting.size(); ++k) {
        const int preference = Preference(LayoutDifference(HeadOnce(sample, sizes), layout, fitting[k]), kLayoutFloor);
        if (preference <= 0) ruledOut = false;
        if (preference < 0 && frames < 0) frames = static_cast<int>(k);
    }
    if (ruledOut || (manyFrames && frames < 0)) return true;
    if (frames < 0) return false;
    const auto narrow = std::find(c.widths.begin(), c.widths.end(), fitting[static_cast<size_t>(frames)].width);
    const size_t best = static_cast<size_t>(narrow - c.widths.begin());
    return ChooseByLayout(sample, sizes, c, best);
}
