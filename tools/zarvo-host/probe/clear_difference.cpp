/*
 * Reduces per-block measurements to a mean difference and its z, the mean divided by its standard
 * error. PairedDifference takes differences already made block by block, SetDifference two
 * independent sets, and Preference turns either result into a choice.
 */
#include "tools/zarvo-host/probe/clear_difference.h"

#include <cmath>
#include <utility>

namespace {

// Divides by n - 1, so callers must return early below two values; {1, 2, 3} gives mean 2,
// variance 1.
void MeanAndVariance(const std::vector<double>& values, double& mean, double& variance) {
    mean = 0;
    for (const double v : values) mean += v;
    mean /= static_cast<double>(values.size());
    variance = 0;
    for (const double v : values) variance += (v - mean) * (v - mean);
    variance /= static_cast<double>(values.size() - 1);
}

// A standard error of 0 (every block the same) with a mean above 0 is as
// clear as a difference gets.
double Z(double mean, double standardError) {
    if (standardError > 0) return mean / standardError;
    return mean > 0 ? 1e9 : mean < 0 ? -1e9 : 0;
}

}  // namespace

Difference PairedDifference(const std::vector<double>& differences) {
    Difference d;
    d.blocks = differences.size();
    if (d.blocks < 2) return d;
    double variance = 0;
    MeanAndVariance(differences, d.mean, variance);
    for (const double v : differences) {
        // Zeros count on neither side: {2, 0, -1, 3} gives above 0.5 and below 0.25.
        if (v > 0) d.above += 1;
        if (v < 0) d.below += 1;
    }
    d.above /= static_cast<double>(d.blocks);
    d.below /= static_cast<double>(d.blocks);
    d.z = Z(d.mean, std::sqrt(variance / static_cast<double>(d.blocks)));
    return d;
}

Difference SetDifference(const std::vector<double>& first, const std::vector<double>& second) {
    Difference d;
    // The smaller count, so that passing the next test means both sets have two values.
    d.blocks = std::min(first.size(), second.size());
    if (d.blocks < 2) return d;
    double m1 = 0, v1 = 0, m2 = 0, v2 = 0;
    MeanAndVariance(first, m1, v1);
    MeanAndVariance(second, m2, v2);
    d.mean = m2 - m1;
    d.z = Z(d.mean, std::sqrt(v1 / static_cast<double>(first.size()) + v2 / static_cast<double>(second.size())));
    return d;
}

int Preference(const Difference& secondLessFirst, double floor) {
    if (secondLessFirst.ClearlyAbove(floor)) return 1;
    // The mirrored copy puts the opposite question to the same test: mean -3 with z -4 becomes 3
    // with 4.
    Difference reversed = secondLessFirst;
    reversed.mean = -reversed.mean;
    reversed.z = -reversed.z;
    std::swap(reversed.above, reversed.below);
    return reversed.ClearlyAbove(floor) ? -1 : 0;
}
