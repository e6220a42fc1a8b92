#include "tools/zarvo-host/probe/height_evidence.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>

#include "tools/zarvo-host/probe/clear_difference.h"
#include "tools/zarvo-host/probe/layout_fit.h"
#include "tools/zarvo-host/probe/plane_row_prediction.h"

namespace {

constexpr size_t kFeatures = 3;
using Features = std::array<double, kFeatures>;
constexpr size_t kSamplesPerWindow = 128;
constexpr size_t kWindowsPerStretch = 2048;
// What the windows at each height's plane ends may take of the read budget.
constexpr int64_t kBoundaryBudget = int64_t{20} << 20;

struct Window {
    int64_t offset;
    Features features;
    bool flat;  // every byte read in it 0
};

// Level, the step at half a row against the step at a whole one, and the
// step between neighbours, of `bytes` bytes of `s` from `from`.
Features Describe(const Stretch& s, size_t from, size_t bytes, size_t width) {
    const uint8_t* p = s.bytes.data() + from;
    uint64_t level = 0, half = 0, whole = 0, next = 0;
    const size_t span = bytes - width;
    for (size_t k = 0; k < kSamplesPerWindow; ++k) {
        const size_t i = k * span / kSamplesPerWindow;
        level += p[i];
        half += static_cast<uint64_t>(std::abs(p[i] - p[i + width / 2]));
        whole += static_cast<uint64_t>(std::abs(p[i] - p[i + width]));
        next += static_cast<uint64_t>(std::abs(p[i] - p[i + 1]));
    }
    const double n = kSamplesPerWindow;
    return {level / n, std::log((half / n + 1) / (whole / n + 1)), std::log(1 + next / n)};
}

bool Flat(const Features& f) { return f[2] == 0 && f[0] == 0; }

class HeightEvidence {
public:
    HeightEvidence(ProbeSample& sample, int32_t width, const std::vector<SizeCandidate>& all)
        : sample_(sample), width_(width), sizes_(OfWidth(all, width)), still_(StillFrameBytes(sample, all)),
          rowPrediction_(sample, width, sizes_, still_ > 0 ? still_ : -1) {
        windowBytes_ = std::max<size_t>(2 * static_cast<size_t>(width), 256);
        for (const Stretch& s : sample.stretches()) AddWindows(s);
        ReadPlaneEnds();
        // A still picture's frames say one thing many times over: only
        // the first of them counts.
        if (still_ > 0) {
            windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                          [&](const Window& w) { return w.offset >= still_; }),
                           windows_.end());
        }
        // Zeroed space (a file grown past its frames, a sparse file) is no
        // plane at all, and would outweigh the frames themselves.
        windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [](const Window& w) { return w.flat; }),
                       windows_.end());
        Standardise();
        labels_.resize(sizes_.size());
        costs_.resize(sizes_.size());
        for (size_t h = 0; h < sizes_.size(); ++h) Group(h);
        motion_.resize(sizes_.size());
        for (size_t h = 0; h < sizes_.size(); ++h) motion_[h] = sizes_[h].frames < 2 ? std::vector<double>() : FrameSteps(sample_, sizes_[h].frameBytes());
    }

    const std::vector<SizeCandidate>& sizes() const { return sizes_; }

    double PlaneCost(size_t h) const {
        double sum = 0;
        size_t n = 0;
        for (size_t k = 0; k < windows_.size(); ++k) {
            if (labels_[h][k] < 0) continue;
            sum += costs_[h][k];
            ++n;
        }
        return n == 0 ? 1 : sum / static_cast<double>(n) / kFeatures;
    }

    int Prefers(size_t a, size_t b) const {
        // A still picture repeats at its frame size: a frame twice or more
        // as long would hold its picture twice, chroma where luma was. One
        // of any other length would begin each frame elsewhere in the same
        // bytes: a picture moving by as many bytes every frame, every byte
        // of it coming round again, which no camera or editor makes.
        const int64_t fa = sizes_[a].frameBytes(), fb = sizes_[b].frameBytes();
        if (still_ > 0 && fa == still_ && fb != still_) return 1;
        if (still_ > 0 && fb == still_ && fa != still_) return -1;
        std::vector<double> d;
        for (size_t k = 0; k < windows_.size(); ++k) {
            if (labels_[a][k] < 0 || labels_[b][k] < 0 || labels_[a][k] == labels_[b][k]) continue;
            d.push_back(costs_[b][k] - costs_[a][k]);
        }
        const int planes = Preference(PairedDifference(d), 0.01);
        int frames = 0;
        if (!motion_[a].empty() && !motion_[b].empty()) frames = Preference(SetDifference(motion_[a], motion_[b]), 0.05);
        const int rows = Preference(rowPrediction_.Compare(a, b), 0.05);
        // Any reading that settles it settles it, unless another says otherwise.
        int said = 0;
        for (const int vote : {planes, frames, rows}) {
            if (vote == 0) continue;
            if (said != 0 && vote != said) return 0;
            said = vote;
        }
        return said;
    }

private:
    static std::vector<SizeCandidate> OfWidth(const std::vector<SizeCandidate>& all, int32_t width) {
        std::vector<SizeCandidate> sizes;
        for (const SizeCandidate& s : all) {
            if (s.width == width) sizes.push_back(s);
        }
        return sizes;
    }

    void AddWindows(const Stretch& s) {
        if (s.bytes.size() < windowBytes_) return;
        const size_t room = s.bytes.size() - windowBytes_;
        const size_t stride = std::max(windowBytes_, room / kWindowsPerStretch + 1);
        for (size_t from = 0; from <= room; from += stride) {
            const Features f = Describe(s, from, windowBytes_, width_);
            windows_.push_back({s.offset + static_cast<int64_t>(from), f, Flat(f)});
        }
    }

    // Windows on both sides of where each height's planes end, in the first
    // frame and the last, where the stretches read so far have none.
    void ReadPlaneEnds() {
        int64_t spent = 0;
        for (const bool last : {false, true}) {
            for (const SizeCandidate& s : sizes_) {
                const int64_t luma = int64_t{width_} * s.height, frame = luma * 3 / 2;
                const int64_t start = last ? (s.frames - 1) * frame : 0;
                for (const int64_t end : {luma, luma + luma / 4, frame}) {
                    const int64_t at = start + end - static_cast<int64_t>(windowBytes_);
                    const size_t bytes = 2 * windowBytes_;
                    if (Covered(at, at + static_cast<int64_t>(bytes)) || spent + static_cast<int64_t>(bytes) > kBoundaryBudget) continue;
                    Stretch read;
                    if (!sample_.Read(at, bytes, read)) continue;
                    spent += static_cast<int64_t>(bytes);
                    const Features before = Describe(read, 0, windowBytes_, width_);
                    const Features after = Describe(read, windowBytes_, windowBytes_, width_);
                    windows_.push_back({at, before, Flat(before)});
                    windows_.push_back({at + static_cast<int64_t>(windowBytes_), after, Flat(after)});
                    extra_.push_back(std::move(read));
                }
            }
        }
    }

    bool Covered(int64_t from, int64_t to) const {
        for (const Stretch& s : sample_.stretches()) {
            if (s.offset <= from && to <= s.end()) return true;
        }
        for (const Stretch& s : extra_) {
            if (s.offset <= from && to <= s.end()) return true;
        }
        return false;
    }

    // Each feature in units of its spread over the windows, so that none
    // outweighs the others for its scale; a feature the same everywhere
    // tells nothing and weighs nothing.
    void Standardise() {
        for (size_t f = 0; f < kFeatures; ++f) {
            double mean = 0, square = 0;
            for (const Window& w : windows_) mean += w.features[f];
            mean /= static_cast<double>(std::max<size_t>(1, windows_.size()));
            for (const Window& w : windows_) square += (w.features[f] - mean) * (w.features[f] - mean);
            const double spread = std::sqrt(square / static_cast<double>(std::max<size_t>(1, windows_.size())));
            for (Window& w : windows_) w.features[f] = spread > 1e-9 ? (w.features[f] - mean) / spread : 0;
        }
    }

    // The plane (0 luma, 1 Cb, 2 Cr) height h puts each window in, -1 for
    // one that straddles two; and each window's distance from its plane's
    // mean.
    void Group(size_t h) {
        const SizeCandidate& s = sizes_[h];
        const int64_t luma = int64_t{width_} * s.height, frame = luma * 3 / 2;
        const int64_t ends[3] = {luma, luma + luma / 4, frame};
        std::vector<int>& labels = labels_[h];
        labels.assign(windows_.size(), -1);
        std::array<Features, 3> sums{};
        std::array<size_t, 3> counts{};
        for (size_t k = 0; k < windows_.size(); ++k) {
            const int64_t at = windows_[k].offset % frame, to = at + static_cast<int64_t>(windowBytes_);
            for (int p = 0; p < 3; ++p) {
                const int64_t begin = p == 0 ? 0 : ends[p - 1];
                if (at >= begin && to <= ends[p]) labels[k] = p;
            }
            if (labels[k] < 0) continue;
            for (size_t f = 0; f < kFeatures; ++f) sums[labels[k]][f] += windows_[k].features[f];
            ++counts[labels[k]];
        }
        std::vector<double>& costs = costs_[h];
        costs.assign(windows_.size(), 0);
        for (size_t k = 0; k < windows_.size(); ++k) {
            const int p = labels[k];
            if (p < 0) continue;
            double cost = 0;
            for (size_t f = 0; f < kFeatures; ++f) {
                const double d = windows_[k].features[f] - sums[p][f] / static_cast<double>(counts[p]);
                cost += d * d;
            }
            costs[k] = cost;
        }
    }

    ProbeSample& sample_;
    int32_t width_;
    std::vector<SizeCandidate> sizes_;
    int64_t still_;
    PlaneRowPrediction rowPrediction_;
    size_t windowBytes_;
    std::vector<Window> windows_;
    std::vector<Stretch> extra_;
    std::vector<std::vector<int>> labels_;
    std::vector<std::vector<double>> costs_;
    std::vector<std::vector<double>> motion_;
};

// Whether the layout of height `a` beats, byte by byte, that of each height
// it does not beat yet; if so it is chosen.
bool ChooseHeightByLayout(const Stretch& head, HeightChoice& choice, size_t a) {
    std::vector<size_t> beaten;
    for (size_t h = 0; h < choice.sizes.size(); ++h) {
        if (h == a || choice.standings.beats[a][h] > 0) continue;
        if (LayoutPreference(head, choice.sizes[a], choice.sizes[h]) <= 0) return false;
        beaten.push_back(h);
    }
    for (const size_t h : beaten) choice.standings.Record(a, h, 1);
    choice.best = choice.chosen = static_cast<int>(a);
    return true;
}

// Where the windows leave the height undecided: the layouts of the heights
// beaten least, the best first, each held byte by byte against the rest
// over the first frames. Each height puts the chroma planes somewhere
// else, and only the true one puts every byte under the byte a row above
// it in its own plane. The windows of small frames, each like the next,
// may fit a whole file read as one tall frame as well as its own frames.
void SettleHeightByLayout(const Stretch& head, HeightChoice& choice) {
    const int fewest = choice.standings.beatenBy[static_cast<size_t>(choice.best)];
    std::vector<size_t> order{static_cast<size_t>(choice.best)};
    for (size_t h = 0; h < choice.sizes.size(); ++h) {
        if (static_cast<int>(h) != choice.best && choice.standings.beatenBy[h] == fewest) order.push_back(h);
    }
    std::stable_sort(order.begin() + 1, order.end(),
                     [&](size_t a, size_t b) { return choice.planeCost[a] < choice.planeCost[b]; });
    for (size_t k = 0; k < order.size(); ++k) {
        if (ChooseHeightByLayout(head, choice, order[k])) return;
    }
}

}  // namespace

HeightChoice ChooseHeight(ProbeSample& sample, int32_t width, const std::vector<SizeCandidate>& sizes) {
    HeightEvidence evidence(sample, width, sizes);
    HeightChoice choice;
    choice.sizes = evidence.sizes();
    const size_t n = choice.sizes.size();
    for (size_t h = 0; h < n; ++h) choice.planeCost.push_back(evidence.PlaneCost(h));
    choice.standings = Standings(n);
    for (size_t a = 0; a < n; ++a) {
        for (size_t b = a + 1; b < n; ++b) choice.standings.Record(a, b, evidence.Prefers(a, b));
    }
    const auto& beats = choice.standings.beats;
    choice.best = choice.standings.LeastBeaten(choice.planeCost);
    choice.chosen = Winner(n, [&](size_t a, size_t b) { return beats[a][b]; });
    if (choice.chosen < 0 && n > 1) SettleHeightByLayout(HeadOnce(sample, sizes), choice);
    for (size_t h = 0; h < n && choice.chosen < 0 && choice.rival < 0; ++h) {
        if (static_cast<int>(h) != choice.best && beats[static_cast<size_t>(choice.best)][h] <= 0) {
            choice.rival = static_cast<int>(h);
        }
    }
    return choice;
}
