// The seam of twice (or four times) a width: where a row of the narrow
// width would begin inside a row of the wide one. Under the narrow width
// it is where two rows meet, and steps as the wide row's edge does; inside
// one wide picture it steps as the rest of the row does. Each reading holds
// the middle's step less the edge's, the middle's less the inside's, and
// the edge's less the inside's, averaged over some rows.
#ifndef ZARVO_TOOLS_ZARVO_HOST_PROBE_SEAM_READINGS_H
#define ZARVO_TOOLS_ZARVO_HOST_PROBE_SEAM_READINGS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/zarvo-host/probe/probe_sample.h"

struct SeamReadings {
    std::vector<double> midLessEdge, midLessInside, edgeLessInside;
    // Reading by reading, the middle's step less half the edge's, both
    // counted from the inside's: above 0 where the middle holds at least
    // half the edge's seam.
    std::vector<double> MidLessHalfTheEdge() const;
};

// One reading from the rows of `width` that begin in bytes [from, to) of
// `s`, each counted from the file's first byte; the seam `inner` bytes into
// each. None where no whole row fits.
void ReadSeamsInBlock(const Stretch& s, size_t from, size_t to, size_t inner, size_t width, SeamReadings& into);

// A reading a row, over every row of `width` in `bytes` (a file read whole)
// that steps less from the row above than from `inner` bytes back: the
// luma of a wide frame, or that of an interlaced narrow one. A row the same
// as the one above is left out: it would only read that row again.
SeamReadings SeamsByRow(const std::vector<uint8_t>& bytes, size_t inner, size_t width);

#endif
