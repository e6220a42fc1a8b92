#include "tools/zarvo-host/probe/frame_size_probe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <tuple>

#include "tools/zarvo-host/cli/frame_size.h"
#include "tools/zarvo-host/probe/height_evidence.h"
#include "tools/zarvo-host/probe/layout_fit.h"
#include "tools/zarvo-host/probe/probe_sample.h"
#include "tools/zarvo-host/probe/width_by_layout.h"
#include "tools/zarvo-host/probe/width_evidence.h"

namespace {

// A file this small, read whole, has its sizes ranked by their layouts
// where too few of its blocks step for the rows to speak.
constexpr int64_t kRankedByLayout = int64_t{64} << 10;

std::string Rounded(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// How far a size is from the shapes frames have, the sizes exports most
// often have first (landscape before portrait): only for the order of
// sizes the picture cannot tell apart.
double Unlikeliness(int32_t width, int32_t height) {
    if (IsCommonSize(width, height)) return width >= height ? -1 : -0.9;
    const double shapes[] = {16.0 / 9, 4.0 / 3, 1, 9.0 / 16, 3.0 / 4, 3.0 / 2, 2.0 / 3, 1.85, 2.39};
    double nearest = 1e9;
    for (const double shape : shapes) nearest = std::min(nearest, std::fabs(std::log(double(width) / height / shape)));
    return nearest + (width % 16 == 0 && height % 16 == 0 ? 0 : 0.5);
}

// Steps 3 and 4: the width, and the heights of the width chosen (or, where
// none is, of the one beaten least).
struct Reading {
    std::vector<SizeCandidate> sizes;
    WidthChoice widths;
    HeightChoice heights;
    int32_t width = 0;  // the width the heights are of
    // Where the width is undecided: the rival width's sizes, those its
    // planes bear out best first, listed by turns with the first width's.
    std::vector<SizeCandidate> rivalSizes;
    // The frame a still picture repeats at; 0 for one that changes.
    int64_t stillFrameBytes = 0;
    // Where a small picture that changes is too flat for its rows to
    // speak: each size's layout cost (layout_fit.h), in the order of
    // `sizes`; else empty.
    std::vector<double> layoutCost;

    // A width chosen whose rows may each be whole frames of a smaller size,
    // which its layout does not rule out: frames one after another line up
    // as rows do.
    bool framesInRows = false;

    // The one size whose frame a still picture repeats at, where no other
    // the length allows has a frame that long; width 0 for none.
    SizeCandidate stillSize;

    bool toldByRows() const { return widths.chosen >= 0 && heights.chosen >= 0 && !framesInRows; }
    // Told by the rows and planes, or where these leave it open, by the
    // frame a still picture repeats at.
    bool sure() const { return toldByRows() || stillSize.width > 0; }
    SizeCandidate sureSize() const {
        return toldByRows() ? heights.sizes[static_cast<size_t>(heights.chosen)] : stillSize;
    }
    int WidthIndex(int32_t w) const {
        const auto at = std::find(widths.widths.begin(), widths.widths.end(), w);
        return at == widths.widths.end() ? -1 : static_cast<int>(at - widths.widths.begin());
    }
    int HeightIndex(int32_t h) const {
        for (size_t i = 0; i < heights.sizes.size(); ++i) {
            if (heights.sizes[i].height == h) return static_cast<int>(i);
        }
        return -1;
    }
};

// Whether the first `frame` bytes of the head are the only stretch its
// bytes repeat at: no shorter one divides it and repeats too. A frame of
// flat planes repeats at no shorter stretch either, as its level changes
// where its luma meets its chroma; bytes all of one level repeat at every
// stretch.
bool RepeatsAtNoShorter(const std::vector<uint8_t>& head, int64_t frame) {
    const size_t f = static_cast<size_t>(frame);
    for (size_t d = 1; d * d <= f; ++d) {
        if (f % d != 0) continue;
        for (const size_t shorter : {d, f / d}) {
            if (shorter < f && std::equal(head.begin() + static_cast<std::ptrdiff_t>(shorter),
                                          head.begin() + static_cast<std::ptrdiff_t>(f + shorter), head.begin())) {
                return false;
            }
        }
    }
    return true;
}

// Step 4, for a still picture: the one size of the frame it repeats at,
// where the length allows no other of that frame and its luma is not flat
// (a flat picture is told by nothing in it).
SizeCandidate OnlySizeOfStillFrame(const ProbeSample& sample, const std::vector<SizeCandidate>& sizes, int64_t still) {
    if (still == 0) return {};
    const auto ofFrame = [&](const SizeCandidate& s) { return s.frameBytes() == still; };
    if (std::count_if(sizes.begin(), sizes.end(), ofFrame) != 1) return {};
    const SizeCandidate only = *std::find_if(sizes.begin(), sizes.end(), ofFrame);
    const std::vector<uint8_t>& head = sample.head().bytes;
    const auto luma = head.begin() + static_cast<std::ptrdiff_t>(int64_t{only.width} * only.height);
    const bool lumaFlat = std::adjacent_find(head.begin(), luma, std::not_equal_to<uint8_t>()) == luma;
    return !lumaFlat && RepeatsAtNoShorter(head, still) ? only : SizeCandidate{};
}

Reading Read(ProbeSample& sample, std::vector<SizeCandidate> sizes, int32_t heightsOf = 0, int32_t weighed = 0) {
    Reading r;
    r.sizes = std::move(sizes);
    r.widths = ChooseWidth(sample, r.sizes, weighed);
    r.stillFrameBytes = StillFrameBytes(sample, r.sizes);
    r.stillSize = OnlySizeOfStillFrame(sample, r.sizes, r.stillFrameBytes);
    const bool wholeRead = static_cast<int64_t>(sample.head().bytes.size()) == sample.length();
    if (r.widths.outcome == WidthChoice::Outcome::Flat && r.stillFrameBytes == 0 && wholeRead &&
        sample.length() <= kRankedByLayout) {
        for (const SizeCandidate& s : r.sizes) r.layoutCost.push_back(LayoutCost(sample.head(), s));
    }
    SettleWidthByLayout(sample, r.sizes, r.widths);
    r.framesInRows = !SettleFramesInRows(sample, r.sizes, r.widths);
    const int w = r.widths.chosen >= 0 ? r.widths.chosen : r.widths.best;
    r.width = heightsOf > 0 ? heightsOf : r.widths.widths[static_cast<size_t>(w)];
    if (r.widths.outcome != WidthChoice::Outcome::Flat) r.heights = ChooseHeight(sample, r.width, r.sizes);
    if (r.widths.chosen < 0 && r.widths.rival >= 0) {
        const HeightChoice rival = ChooseHeight(sample, r.widths.widths[static_cast<size_t>(r.widths.rival)], r.sizes);
        std::vector<size_t> order(rival.sizes.size());
        for (size_t h = 0; h < order.size(); ++h) order[h] = h;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return std::make_pair(rival.standings.beatenBy[a], rival.planeCost[a]) <
                   std::make_pair(rival.standings.beatenBy[b], rival.planeCost[b]);
        });
        for (const size_t h : order) r.rivalSizes.push_back(rival.sizes[h]);
    }
    return r;
}

// Step 5: beaten by fewest first, the width before the height.
std::vector<SizeCandidate> Ordered(const Reading& r) {
    using Key = std::tuple<int, double, int, double, double>;
    std::vector<std::pair<Key, SizeCandidate>> keyed;
    for (const SizeCandidate& s : r.sizes) {
        const size_t w = static_cast<size_t>(r.WidthIndex(s.width));
        const int h = s.width == r.width ? r.HeightIndex(s.height) : -1;
        const double unlikely = Unlikeliness(s.width, s.height);
        const double step = r.widths.rowStep.empty() ? 1 : r.widths.rowStep[w];
        const int beaten = r.widths.standings.beatenBy.empty() ? 0 : r.widths.standings.beatenBy[w];
        keyed.push_back({h >= 0 ? Key{beaten, step, r.heights.standings.beatenBy[static_cast<size_t>(h)],
                                      r.heights.planeCost[static_cast<size_t>(h)], unlikely}
                                : Key{beaten, step, 0, 1e9, unlikely},
                         s});
    }
    if (r.widths.outcome == WidthChoice::Outcome::Flat || r.widths.outcome == WidthChoice::Outcome::NoStructure) {
        // Nothing in the rows ranks them. A still picture's bytes repeat
        // at its frame (where luma meets chroma, the level changes even in
        // a flat one), so the sizes of that frame come first. A small flat
        // picture that changes: those whose layout fits the bytes best,
        // as its planes meet only where its own layout puts them (the
        // sizes of one still frame all put them in the same place). Then
        // by shape alone.
        for (size_t i = 0; i < keyed.size(); ++i) {
            const SizeCandidate& s = keyed[i].second;
            const bool stillFrame = r.stillFrameBytes > 0 && s.frameBytes() == r.stillFrameBytes;
            const double cost = r.layoutCost.empty() ? 0 : r.layoutCost[i];
            keyed[i].first = Key{stillFrame ? 0 : 1, cost, 0, 0, std::get<4>(keyed[i].first)};
        }
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SizeCandidate> ordered;
    for (const auto& k : keyed) ordered.push_back(k.second);
    if (r.sure()) {
        const SizeCandidate sure = r.sureSize();
        const auto at = std::find_if(ordered.begin(), ordered.end(), [&](const SizeCandidate& s) {
            return s.width == sure.width && s.height == sure.height;
        });
        std::rotate(ordered.begin(), at, at + 1);
    }
    if (r.rivalSizes.empty()) return ordered;
    const int32_t rivalWidth = r.rivalSizes.front().width;
    std::vector<SizeCandidate> others, byTurns;
    for (const SizeCandidate& s : ordered) {
        if (s.width != rivalWidth) others.push_back(s);
    }
    for (size_t i = 0; i < others.size() || i < r.rivalSizes.size(); ++i) {
        if (i < others.size()) byTurns.push_back(others[i]);
        if (i < r.rivalSizes.size()) byTurns.push_back(r.rivalSizes[i]);
    }
    return byTurns;
}

// Step 6.
std::string WidthWords(const Reading& r) {
    const WidthChoice& c = r.widths;
    const auto w = [&](int i) { return std::to_string(c.widths[static_cast<size_t>(i)]); };
    switch (c.outcome) {
    case WidthChoice::Outcome::Flat: return "the picture is flat: rows line up at every width alike";
    case WidthChoice::Outcome::NoStructure:
        return "no width lines up the rows better than unrelated bytes do: noise, or no picture";
    case WidthChoice::Outcome::RowsNeverChange:
        return "rows never change down the picture at width " + w(c.best) +
               ": every multiple of it, and every height, line them up as well";
    case WidthChoice::Outcome::RowsRepeat:
        return "rows repeat in pairs at width " + w(c.best) + ", as they do in two identical halves side by side at " +
               w(c.rival) + ": the bytes are the same either way";
    case WidthChoice::Outcome::Undecided:
        return "rows line up at width " + w(c.best) + " (" + Rounded(c.rowStep[static_cast<size_t>(c.best)]) +
               " of unrelated bytes), but not clearly better than at " + w(c.rival);
    case WidthChoice::Outcome::Chosen: break;
    }
    return "rows line up at width " + w(c.chosen) + " (" + Rounded(c.rowStep[static_cast<size_t>(c.chosen)]) +
           " of unrelated bytes)";
}

std::string StillWords(const Reading& r) {
    return "the picture repeats every " + std::to_string(r.stillFrameBytes) + " bytes, a frame of " +
           SizeText(r.stillSize.width, r.stillSize.height) + " and of no other size the length allows";
}

std::string RowWords(const Reading& r) {
    std::string words = WidthWords(r);
    if (r.widths.chosen < 0) return words;
    const HeightChoice& h = r.heights;
    if (r.framesInRows) {
        return words + ", but a single frame " + std::to_string(r.width) +
               " wide may as well be a row of whole smaller frames in each of its rows";
    }
    if (h.chosen >= 0) {
        const SizeCandidate& chosen = h.sizes[static_cast<size_t>(h.chosen)];
        const std::string rows = std::to_string(chosen.height) + " rows";
        if (h.sizes.size() == 1) return words + ", and the length allows " + rows + " only";
        if (chosen.frameBytes() == r.stillFrameBytes) return words + ", and the picture repeats every frame of " + rows;
        return words + " and the planes begin where " + rows + " put them";
    }
    return words + ", but the planes do not tell " + std::to_string(h.sizes[static_cast<size_t>(h.best)].height) +
           " rows from " + std::to_string(h.sizes[static_cast<size_t>(h.rival)].height);
}

std::string Why(const Reading& r) { return r.toldByRows() || r.stillSize.width == 0 ? RowWords(r) : StillWords(r); }

}  // namespace

SizeProbe ProbeFrameSize(ByteWindows& file, const std::string& name) {
    SizeProbe probe;
    const int64_t length = file.size();
    probe.length = length;
    if (length == 0) {
        probe.verdict = SizeProbe::Verdict::Empty;
        return probe;
    }
    std::vector<SizeCandidate> sizes = SizesOfLength(length);
    if (sizes.empty()) {
        probe.verdict = SizeProbe::Verdict::NoSizeFits;
        probe.nearest = NearestCommonSizes(length, 3);
        return probe;
    }
    ProbeSample sample(file);
    if (!sample.readable()) {
        probe.verdict = SizeProbe::Verdict::Unreadable;
        return probe;
    }
    const Reading r = Read(sample, sizes);
    probe.candidates = Ordered(r);
    probe.verdict = r.sure() ? SizeProbe::Verdict::Sure : SizeProbe::Verdict::CannotTell;
    probe.why = Why(r);
    probe.bytesRead = sample.bytesRead();

    int32_t namedWidth = 0, namedHeight = 0;
    if (!SizeInName(name, namedWidth, namedHeight)) return probe;
    const std::string named = SizeText(namedWidth, namedHeight);
    const auto fits = std::find_if(probe.candidates.begin(), probe.candidates.end(), [&](const SizeCandidate& s) {
        return s.width == namedWidth && s.height == namedHeight;
    });
    if (fits == probe.candidates.end()) {
        const int64_t frame = int64_t{namedWidth} * namedHeight * 3 / 2;
        probe.nameNote = "the name says " + named + ", which the length refutes (" + std::to_string(length % frame) +
                         " bytes over " + FramesText(length / frame) + ")";
        return probe;
    }
    const SizeCheck check = CheckFrameSize(file, namedWidth, namedHeight);
    if (check.verdict == SizeCheck::Verdict::Refuted) {
        probe.nameNote = "the name says " + named + ", which the picture refutes";
    } else if (probe.verdict != SizeProbe::Verdict::Sure) {
        std::rotate(probe.candidates.begin(), fits, fits + 1);
        probe.verdict = SizeProbe::Verdict::Sure;
        probe.nameNote = "the name says " + named + ", which the length allows and the picture does not refute";
    }
    return probe;
}

SizeCheck CheckFrameSize(ByteWindows& file, int32_t width, int32_t height) {
    SizeCheck check;
    const int64_t length = file.size();
    const int64_t frame = int64_t{width} * height * 3 / 2;
    check.size = {width, height, frame > 0 ? length / frame : 0};
    if (length == 0) {
        check.verdict = SizeCheck::Verdict::Empty;
        return check;
    }
    const std::vector<SizeCandidate> sizes = SizesOfLength(length);
    if (frame <= 0 || length % frame != 0 || std::none_of(sizes.begin(), sizes.end(), [&](const SizeCandidate& s) {
            return s.width == width && s.height == height;
        })) {
        check.verdict = SizeCheck::Verdict::LengthRefutes;
        check.leftOver = {check.size, frame > 0 ? length % frame : length};
        return check;
    }
    ProbeSample sample(file);
    if (!sample.readable()) {
        check.verdict = SizeCheck::Verdict::Unreadable;
        return check;
    }
    const Reading probe = Read(sample, sizes, 0, width);
    if (probe.sure()) check.meant = probe.sureSize();
    check.candidates = Ordered(probe);
    if (probe.stillSize.width > 0 && frame != probe.stillFrameBytes) {
        check.verdict = SizeCheck::Verdict::Refuted;
        check.why = StillWords(probe);
        check.meant = probe.stillSize;
        return check;
    }
    const int wi = probe.WidthIndex(width);
    const WidthChoice& widths = probe.widths;
    // The width that beats the given one with the rows lined up best.
    int better = -1;
    for (size_t w = 0; w < widths.widths.size() && widths.outcome != WidthChoice::Outcome::Flat; ++w) {
        if (widths.Beats(static_cast<int>(w), wi) &&
            (better < 0 || widths.rowStep[w] < widths.rowStep[static_cast<size_t>(better)])) {
            better = static_cast<int>(w);
        }
    }
    if (better >= 0) {
        check.verdict = SizeCheck::Verdict::Refuted;
        check.why = "rows line up better at width " + std::to_string(widths.widths[static_cast<size_t>(better)]) +
                    " than at " + std::to_string(width);
        if (check.meant.width == width) check.meant = {};
        return check;
    }
    const Reading atWidth = probe.width == width ? probe : Read(sample, sizes, width);
    const HeightChoice& heights = atWidth.heights;
    const int hi = atWidth.HeightIndex(height);
    int beaten = -1;
    for (size_t h = 0; h < heights.sizes.size() && hi >= 0; ++h) {
        if (heights.standings.beats[h][static_cast<size_t>(hi)] > 0 &&
            (beaten < 0 || heights.planeCost[h] < heights.planeCost[static_cast<size_t>(beaten)])) {
            beaten = static_cast<int>(h);
        }
    }
    if (beaten >= 0) {
        check.verdict = SizeCheck::Verdict::Refuted;
        const SizeCandidate& better = heights.sizes[static_cast<size_t>(beaten)];
        check.why = better.frameBytes() == atWidth.stillFrameBytes
                        ? "the picture repeats every frame of " + std::to_string(better.height) + " rows, not of " +
                              std::to_string(height)
                        : "the planes do not begin where " + std::to_string(height) + " rows put them: they do where " +
                              std::to_string(better.height) + " rows do";
        if (check.meant.width == 0 && widths.chosen == wi) check.meant = heights.sizes[static_cast<size_t>(beaten)];
        return check;
    }
    if (probe.sure() && check.meant.width == width && check.meant.height == height) {
        check.verdict = SizeCheck::Verdict::BorneOut;
        check.why = Why(probe);
        return check;
    }
    check.verdict = SizeCheck::Verdict::Unproven;
    check.why = "the picture neither bears out " + SizeText(width, height) + " nor refutes it: " + Why(atWidth);
    check.meant = {};
    return check;
}
