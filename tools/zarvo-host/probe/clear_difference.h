// Whether one reading beats another by more than the noise of the sample:
// each is a mean over many blocks of the file, and a block's figure varies
// with the picture (a film's grain, a cut, a flat sky). A difference counts
// when its mean stands many standard errors clear of zero, so that a small
// difference over many blocks counts and a large one over a few does not.
#ifndef ZARVO_TOOLS_ZARVO_HOST_PROBE_EVIDENCE_TEST_H
#define ZARVO_TOOLS_ZARVO_HOST_PROBE_EVIDENCE_TEST_H

#include <cstddef>
#include <vector>

// Blocks close together in the file are alike, so the standard error of
// their mean is below what independent blocks would give: the bar stands
// high to make up for it.
constexpr double kClearZ = 6.0;
constexpr size_t kFewestBlocks = 8;

struct Difference {
    double mean = 0;
    double z = 0;  // mean over its standard error; 0 for too few blocks
    size_t blocks = 0;
    // The mean stands clear above `floor`: the second reading is the larger.
    bool ClearlyAbove(double floor = 0) const { return blocks >= kFewestBlocks && z > kClearZ && mean > floor; }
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
