// Whether one reading beats another by more than the noise of the sample:
// each is a mean over many blocks of the file, and a block's figure varies
// with the picture (a film's grain, a cut, a flat sky). A difference counts
// when its mean stands many standard errors clear of zero, so that a small
// difference over many blocks counts and a large one over a few does not.
#ifndef ZARVO_TOOLS_ZARVO_HOST_PROBE_EVIDENCE_TEST_H
#define ZARVO_TOOLS_ZARVO_HOST_PROBE_EVIDENCE_TEST_H

#include <cstddef>
#include <utility>
#include <vector>

// Blocks close together in the file are alike, so the standard error of
// their mean is below what independent blocks would give: the bar stands
// high to make up for it.
constexpr double kClearZ = 6.0;
constexpr size_t kFewestBlocks = 8;

// Blocks of sky and blocks of detail differ so much in size that their
// spread can hide a difference nearly every block agrees on. Of many
// blocks, a sign all but a few share stands clear at a lower bar: all but
// a few, as neighbouring blocks are alike and agree more often than
// independent ones would.
constexpr size_t kManyBlocks = 64;
constexpr double kAgreeingShare = 0.97;
constexpr double kAgreeingZ = 3.0;

struct Difference {
    double mean = 0;
    double z = 0;  // mean over its standard error; 0 for too few blocks
    size_t blocks = 0;
    double above = 0, below = 0;  // the shares of blocks above 0 and below it
    // The mean stands clear above `floor`: the second reading is the larger.
    bool ClearlyAbove(double floor = 0) const {
        if (blocks < kFewestBlocks || mean <= floor) return false;
        return z > kClearZ || (blocks >= kManyBlocks && above >= kAgreeingShare && z > kAgreeingZ);
    }
};

// Block by block: `differences[k]` is one block's second reading less its
// first.
Difference PairedDifference(const std::vector<double>& differences);

// Two independent sets of block readings: the second set's mean less the
// first's.
Difference SetDifference(const std::vector<double>& first, const std::vector<double>& second);

// One side of a question the bytes may settle: +1 for the first, -1 for the
// second, 0 where no reading settles it.
int Preference(const Difference& secondLessFirst, double floor = 0);

// The record of which candidates beat which: beats[a][b] is +1 where a
// beats b, -1 where b beats a, 0 where neither does.
struct Standings {
    std::vector<std::vector<signed char>> beats;
    std::vector<int> beatenBy;  // how many others beat each
    explicit Standings(size_t n = 0) : beats(n, std::vector<signed char>(n, 0)), beatenBy(n, 0) {}
    // `preference`: +1 for a, -1 for b, 0 for neither; in place of any
    // record of the two before.
    void Record(size_t a, size_t b, int preference) {
        if (beats[a][b] > 0) --beatenBy[b];
        if (beats[a][b] < 0) --beatenBy[a];
        beats[a][b] = static_cast<signed char>(preference);
        beats[b][a] = static_cast<signed char>(-preference);
        if (preference > 0) ++beatenBy[b];
        if (preference < 0) ++beatenBy[a];
    }
    // The candidate beaten by fewest, and of those the lowest `cost`.
    int LeastBeaten(const std::vector<double>& cost) const {
        int best = 0;
        for (size_t i = 1; i < beatenBy.size(); ++i) {
            const size_t b = static_cast<size_t>(best);
            if (std::make_pair(beatenBy[i], cost[i]) < std::make_pair(beatenBy[b], cost[b])) best = static_cast<int>(i);
        }
        return best;
    }
};

// Of n candidates, the one that beats every other: `prefers(a, b)` > 0 when
// a beats b. -1 when none does.
template <class Prefers>
int Winner(size_t n, Prefers prefers) {
    for (size_t a = 0; a < n; ++a) {
        bool all = true;
        for (size_t b = 0; b < n && all; ++b) all = a == b || prefers(a, b) > 0;
        if (all) return static_cast<int>(a);
    }
    return -1;
}

#endif
