#include "tools/zarvo-host/input/frame_size_probe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "tools/zarvo-host/cli/decimal_digits.h"
#include "tools/zarvo-host/cli/frame_size.h"

namespace {

constexpr size_t kHeadBytes = size_t{1} << 22;    // rows of the first frames
constexpr int64_t kWindowBytes = int64_t{1} << 13;  // each window a height is judged by
constexpr size_t kMostHeights = 64;               // chroma windows read for one width
constexpr size_t kSamples = size_t{1} << 15;
// The size said must fit the picture this much better than any other, and
// its rows differ by less than this share of what unrelated bytes do.
constexpr double kMargin = 1.3;
constexpr double kLinedUp = 0.6;
// Rows that differ by less than this much a byte are as good as alike: a
// width is not said for being better than another by less.
constexpr double kStepFloor = 0.01;
// Bytes that differ by less than this at unrelated places are a flat
// picture, whose rows line up at every width.
constexpr double kFlat = 2.0;
// A height whose planes fit costs less than this (Decide's "lined up" for
// heights: its cost is already a share).
constexpr double kFitsPlanes = 1.0 / kLinedUp * 0.5;

// The mean difference of bytes `distance` apart, over positions spread
// across `bytes`, leaving out the largest 0.1 %: the few pairs that straddle
// where one plane ends and the next begins, which say nothing of the width
// and are more for a wider one. < 0 when `bytes` is too short to say.
double MeanStep(const uint8_t* bytes, size_t size, size_t distance, size_t leftOut = 1000) {
    if (size <= distance + 1) return -1;
    const size_t span = size - distance;
    const size_t samples = std::min(span, kSamples);
    size_t counts[256] = {};
    for (size_t k = 0; k < samples; ++k) {
        const size_t i = samples == span ? k : static_cast<size_t>((uint64_t{k} * 2654435761u) % span);
        ++counts[std::abs(bytes[i] - bytes[i + distance])];
    }
    size_t kept = samples - samples / leftOut, taken = 0;
    uint64_t sum = 0;
    for (size_t d = 0; d < 256 && taken < kept; ++d) {
        const size_t n = std::min(counts[d], kept - taken);
        sum += uint64_t{n} * d;
        taken += n;
    }
    return static_cast<double>(sum) / static_cast<double>(kept);
}

double MeanStep(const std::vector<uint8_t>& bytes, size_t distance, size_t leftOut = 1000) {
    return MeanStep(bytes.data(), bytes.size(), distance, leftOut);
}

// Whether rows at `width` and at `other`, a multiple or a part of it, are
// both alike with the largest 1 % of steps left out: a picture that does not
// change down it (stripes, a grating) or barely (a smooth one), where only
// the few steps between planes could tell the two apart, and not for the
// picture's sake.
bool AlikeButForPlanes(const std::vector<uint8_t>& head, int32_t width, int32_t other) {
    if (other % width != 0 && width % other != 0) return false;
    return MeanStep(head, static_cast<size_t>(width), 100) < kStepFloor &&
           MeanStep(head, static_cast<size_t>(other), 100) < kStepFloor;
}

// The mean difference of bytes at unrelated places: what no size beats.
double Unrelated(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 2) return 0;
    uint64_t x = 0x9E3779B97F4A7C15u, sum = 0;
    for (size_t k = 0; k < kSamples; ++k) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        const size_t i = static_cast<size_t>(x % bytes.size());
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        const size_t j = static_cast<size_t>(x % bytes.size());
        sum += static_cast<uint64_t>(std::abs(bytes[i] - bytes[j]));
    }
    return static_cast<double>(sum) / kSamples;
}

// Every even width and height from 16 to 8192 whose frames fill `length`
// exactly: length = frames * width * height * 3 / 2.
std::vector<SizeCandidate> SizesOfLength(int64_t length) {
    std::vector<SizeCandidate> sizes;
    if (length <= 0 || length % 6 != 0) return sizes;
    const int64_t quarters = length / 6;  // frames * (width / 2) * (height / 2)
    for (int64_t a = kProbeSmallestSide / 2; a <= kProbeLargestSide / 2; ++a) {
        if (quarters % a != 0) continue;
        const int64_t rest = quarters / a;
        for (int64_t b = kProbeSmallestSide / 2; b <= kProbeLargestSide / 2 && b <= rest; ++b) {
            if (rest % b == 0) sizes.push_back({static_cast<int32_t>(2 * a), static_cast<int32_t>(2 * b), rest / b, 1});
        }
    }
    return sizes;
}

// A WxH in a file's name: the last one, its sides counts.
bool SizeInName(const std::string& name, int32_t& width, int32_t& height) {
    const size_t slash = name.find_last_of("/\\");
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    for (size_t x = base.rfind('x'); x != std::string::npos && x > 0; x = base.rfind('x', x - 1)) {
        size_t from = x, to = x + 1;
        while (from > 0 && base[from - 1] >= '0' && base[from - 1] <= '9') --from;
        while (to < base.size() && base[to] >= '0' && base[to] <= '9') ++to;
        if (from < x && to > x + 1 && ParseSize(base.substr(from, to - from), width, height)) return true;
        if (x == 0) break;
    }
    return false;
}

// The one the picture bears out among `scores` (lower is better): clearly
// better than each other one, and clearly lined up. Where it cannot tell
// them apart, a lone multiple of 16 among the close ones wins, as a host's
// frames are. -1 when none.
// `floor`: what a score holds of noise, so that two near nothing are alike.
int Decide(const std::vector<std::pair<int32_t, double>>& scores, double unrelated, double floor, bool& bySixteen) {
    bySixteen = false;
    if (scores.size() == 1) return 0;
    int best = -1;
    for (size_t i = 0; i < scores.size(); ++i) {
        if (scores[i].second >= 0 && (best < 0 || scores[i].second < scores[best].second)) best = static_cast<int>(i);
    }
    if (best < 0 || scores[best].second >= kLinedUp * unrelated) return -1;
    int close = 0, sixteen = -1, closeSixteens = 0;
    for (size_t i = 0; i < scores.size(); ++i) {
        const double s = scores[i].second;
        const bool clearlyWorse = s + floor > kMargin * (scores[best].second + floor);
        if (static_cast<int>(i) != best && (s < 0 || clearlyWorse)) continue;
        ++close;
        if (scores[i].first % 16 == 0) {
            ++closeSixteens;
            sixteen = static_cast<int>(i);
        }
    }
    if (close == 1) return best;
    if (closeSixteens == 1) {
        bySixteen = true;
        return sixteen;
    }
    return -1;
}

// For the order of sizes the picture cannot tell apart: how far a size is
// from the shapes and steps frames have. It never makes a size sure.
double Unlikeliness(int32_t width, int32_t height) {
    const double shapes[] = {16.0 / 9, 4.0 / 3, 1, 9.0 / 16, 3.0 / 4, 3.0 / 2, 2.0 / 3, 1.85, 2.39};
    double nearest = 1e9;
    for (const double shape : shapes) nearest = std::min(nearest, std::fabs(std::log(double(width) / height / shape)));
    return 0.1 * nearest + (width % 16 == 0 && height % 16 == 0 ? 0 : 0.02);
}

std::string Rounded(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

struct Evidence {
    std::vector<uint8_t> head;
    double unrelated = 0;
    std::map<int32_t, double> widthSteps;  // luma rows at each width
};

// How badly a frame of `width` x `height` fits the bytes, by windows in
// its planes: in the luma plane rows line up at the width and not at half
// of it; in the chroma planes rows line up at half the width far better
// than luma rows do there. A wrong height puts chroma where luma should be,
// or luma where chroma should be. Flat windows say nothing and are left
// out. And the next frame is like this one only at the true frame size.
// 0 fits, about 1 or more does not; 1 when no window says anything.
double HeightCost(ByteWindows& file, int32_t width, int32_t height, int64_t frames, double unrelated) {
    const int64_t luma = int64_t{width} * height, frame = luma * 3 / 2;
    const size_t row = static_cast<size_t>(width), half = row / 2;
    const size_t bytes = static_cast<size_t>(std::min<int64_t>(kWindowBytes, luma / 4));
    std::vector<uint8_t> window(bytes);
    const auto read = [&](int64_t at) {
        return at >= 0 && at + static_cast<int64_t>(bytes) <= file.size() && file.ReadAt(at, window.data(), bytes);
    };
    double worst = -1, lumaHalfSteps = 0;
    int lumaWindows = 0;
    // Eight windows over the luma plane, and the first rows of the next
    // frame's.
    std::vector<int64_t> lumaAt;
    for (int k = 0; k < 8; ++k) lumaAt.push_back((luma - static_cast<int64_t>(bytes)) * k / 7);
    if (frames > 1) lumaAt.push_back(frame);
    for (const int64_t at : lumaAt) {
        if (!read(at)) continue;
        const double full = MeanStep(window, row), halfStep = MeanStep(window, half);
        if (full < 0 || halfStep < 0 || (full < 1 && halfStep < 1)) continue;
        worst = std::max(worst, (full + 1) / (halfStep + 1));
        lumaHalfSteps += halfStep;
        ++lumaWindows;
    }
    if (lumaWindows == 0) return 1;
    const double lumaHalf = lumaHalfSteps / lumaWindows;
    // Where each chroma plane begins and ends.
    const int64_t chromaPlane = luma / 4;
    for (const int64_t at : {luma, luma + chromaPlane - static_cast<int64_t>(bytes), luma + chromaPlane,
                             frame - static_cast<int64_t>(bytes)}) {
        if (!read(at)) continue;
        const double full = MeanStep(window, row), halfStep = MeanStep(window, half);
        if (full < 0 || halfStep < 0 || (full < 1 && halfStep < 1)) continue;
        worst = std::max(worst, (halfStep + 1) / (lumaHalf + 1));
    }
    if (frames > 1) {
        std::vector<uint8_t> next(bytes);
        for (const int64_t at : {int64_t{0}, luma / 2, luma}) {
            if (!read(at + frame)) continue;
            next.swap(window);
            if (!read(at)) continue;
            uint64_t sum = 0;
            for (size_t i = 0; i < bytes; ++i) sum += static_cast<uint64_t>(std::abs(window[i] - next[i]));
            worst = std::max(worst, static_cast<double>(sum) / static_cast<double>(bytes) / unrelated);
        }
    }
    return worst < 0 ? 1 : worst;
}

const SizeCandidate kCommonSizes[] = {
    {3840, 2160}, {2560, 1440}, {1920, 1088}, {1920, 1080}, {1280, 720}, {1024, 576}, {960, 540}, {854, 480},
    {720, 576},   {720, 480},   {640, 480},   {640, 360},   {352, 288},  {320, 240},  {176, 144},
};

void NearestSizes(int64_t length, SizeProbe& probe) {
    std::vector<std::pair<int64_t, SizeCandidate>> fits;
    for (SizeCandidate size : kCommonSizes) {
        const int64_t frame = int64_t{size.width} * size.height * 3 / 2;
        size.frames = length / frame;
        if (size.frames > 0) fits.push_back({length % frame, size});
    }
    std::sort(fits.begin(), fits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < fits.size() && i < 3; ++i) {
        probe.nearest.push_back(fits[i].second);
        probe.leftover.push_back(fits[i].first);
    }
}

}  // namespace

std::string CandidatesText(const std::vector<SizeCandidate>& sizes, size_t most) {
    std::string list;
    for (size_t i = 0; i < sizes.size() && i < most; ++i) {
        list += (i == 0 ? "" : ", ") + SizeText(sizes[i].width, sizes[i].height) + " (" + FramesText(sizes[i].frames) +
                ")";
    }
    return list;
}

SizeProbe ProbeFrameSize(ByteWindows& file, const std::string& name, int32_t width, int32_t height) {
    SizeProbe probe;
    const int64_t length = file.size();
    std::vector<SizeCandidate> sizes = SizesOfLength(length);
    const bool checking = width > 0 && height > 0;
    const auto isGiven = [&](const SizeCandidate& s) { return s.width == width && s.height == height; };
    if (sizes.empty() || (checking && std::none_of(sizes.begin(), sizes.end(), isGiven))) {
        probe.verdict = SizeProbe::Verdict::NoSizeFits;
        if (checking) {
            const int64_t frame = int64_t{width} * height * 3 / 2;
            probe.nearest.push_back({width, height, length / frame, 1});
            probe.leftover.push_back(length % frame);
        } else {
            NearestSizes(length, probe);
        }
        return probe;
    }

    Evidence e;
    e.head.resize(static_cast<size_t>(std::min<int64_t>(length, kHeadBytes)));
    if (!file.ReadAt(0, e.head.data(), e.head.size())) {
        probe.verdict = SizeProbe::Verdict::Unreadable;
        return probe;
    }
    e.unrelated = Unrelated(e.head);
    std::vector<std::pair<int32_t, double>> widths;
    for (const SizeCandidate& s : sizes) {
        if (e.widthSteps.count(s.width) != 0) continue;
        e.widthSteps[s.width] = MeanStep(e.head, static_cast<size_t>(s.width));
        widths.push_back({s.width, e.widthSteps[s.width]});
    }
    const double unrelated = std::max(e.unrelated, 1e-9);
    bool widthBySixteen = false, heightBySixteen = false;
    int wi = e.unrelated > kFlat ? Decide(widths, e.unrelated, kStepFloor, widthBySixteen) : -1;
    for (size_t i = 0; wi >= 0 && i < widths.size(); ++i) {
        if (static_cast<int>(i) != wi && AlikeButForPlanes(e.head, widths[wi].first, widths[i].first)) wi = -1;
    }
    const int32_t bestWidth = wi >= 0 ? widths[wi].first : 0;

    // The heights of the width the rows bear out, by where its planes
    // begin and end.
    std::vector<std::pair<int32_t, double>> heights;
    std::map<int64_t, double> planes;  // by width * 65536 + height
    for (const SizeCandidate& s : sizes) {
        if (s.width != (bestWidth > 0 ? bestWidth : widths.front().first) || heights.size() >= kMostHeights) continue;
        const double cost = HeightCost(file, s.width, s.height, s.frames, unrelated);
        planes[int64_t{s.width} * 65536 + s.height] = cost;
        heights.push_back({s.height, cost});
    }
    const int hi = wi >= 0 ? Decide(heights, kFitsPlanes, 0, heightBySixteen) : -1;

    for (SizeCandidate& s : sizes) {
        const double step = e.widthSteps[s.width];
        const auto p = planes.find(int64_t{s.width} * 65536 + s.height);
        s.cost = ((step >= 0 ? step / unrelated : 1) + (p != planes.end() ? std::min(p->second, 1.0) : 1)) / 2 +
                 Unlikeliness(s.width, s.height);
    }
    std::stable_sort(sizes.begin(), sizes.end(), [](const SizeCandidate& a, const SizeCandidate& b) {
        return a.cost < b.cost || (a.cost == b.cost && (a.width % 16 == 0 && a.height % 16 == 0) >
                                                            (b.width % 16 == 0 && b.height % 16 == 0));
    });
    const bool sure = wi >= 0 && hi >= 0;
    const int32_t bestHeight = hi >= 0 ? heights[hi].first : 0;
    if (sure) {
        const auto found = std::find_if(sizes.begin(), sizes.end(), [&](const SizeCandidate& s) {
            return s.width == bestWidth && s.height == bestHeight;
        });
        std::rotate(sizes.begin(), found, found + 1);
    }
    probe.candidates = sizes;
    probe.verdict = sure ? SizeProbe::Verdict::Sure : SizeProbe::Verdict::CannotTell;
    const double widthStep = bestWidth > 0 ? e.widthSteps[bestWidth] : -1;
    if (e.unrelated <= kFlat) {
        probe.why = "the picture is flat: rows line up at every width alike";
    } else if (wi < 0) {
        probe.why = "no width lines up the rows clearly better than the others";
    } else if (hi < 0) {
        probe.why = "rows line up at width " + std::to_string(bestWidth) + " (" + Rounded(widthStep / unrelated) +
                    " of unrelated bytes), but no height puts the planes clearly where they begin";
    } else {
        probe.why = "rows line up at width " + std::to_string(bestWidth) + " (" + Rounded(widthStep / unrelated) +
                    " of unrelated bytes" + (widthBySixteen ? ", a multiple of 16 among widths that line up alike" : "") +
                    ") and the planes begin where " + std::to_string(bestHeight) + " rows put them" +
                    (heightBySixteen ? " (a multiple of 16 among heights alike)" : "");
    }

    if (checking) {
        const bool widthRefutes = wi >= 0 && bestWidth != width;
        const bool heightRefutes = !widthRefutes && sure && bestHeight != height;
        if (widthRefutes || heightRefutes) {
            probe.verdict = SizeProbe::Verdict::CannotTell;
            probe.why = widthRefutes ? "rows do not line up at width " + std::to_string(width) + ": they do at " +
                                           std::to_string(bestWidth)
                                     : "the chroma plane does not begin after " + std::to_string(height) +
                                           " rows: it does after " + std::to_string(bestHeight);
            return probe;
        }
        const auto given = std::find_if(sizes.begin(), sizes.end(), isGiven);
        std::rotate(probe.candidates.begin(), probe.candidates.begin() + (given - sizes.begin()),
                    probe.candidates.begin() + (given - sizes.begin()) + 1);
        probe.verdict = SizeProbe::Verdict::Sure;
        if (!sure) probe.why += "; nothing in the picture says otherwise";
        return probe;
    }

    int32_t namedWidth = 0, namedHeight = 0;
    if (!SizeInName(name, namedWidth, namedHeight)) return probe;
    const std::string named = SizeText(namedWidth, namedHeight);
    const auto fits = std::find_if(probe.candidates.begin(), probe.candidates.end(), [&](const SizeCandidate& s) {
        return s.width == namedWidth && s.height == namedHeight;
    });
    if (fits == probe.candidates.end()) {
        const int64_t frame = int64_t{namedWidth} * namedHeight * 3 / 2;
        probe.nameNote = "the name says " + named + ", which the length refutes (" +
                         std::to_string(length % frame) + " bytes over " + FramesText(length / frame) + ")";
    } else if ((wi >= 0 && bestWidth != namedWidth) || (sure && bestHeight != namedHeight)) {
        probe.nameNote = "the name says " + named + ", which the picture refutes";
    } else {
        std::rotate(probe.candidates.begin(), fits, fits + 1);
        probe.verdict = SizeProbe::Verdict::Sure;
        probe.nameNote = "the name says " + named + ", which the length allows and the picture does not refute";
    }
    return probe;
}
