// Two whole layouts, each a width and a height, held against each other byte
// by byte: each byte against the one a row above it in the plane the layout
// puts it in (luma rows as long as the width, chroma rows half as long).
// The true layout puts each byte under its own row; a wrong one under a byte
// some way to the side, or in another plane. Held over the first frames,
// where a width's rows alone (stepped across the planes as if all were
// luma) or the planes' windows do not part two sizes.
//
// A byte's row above says little where most of a picture is one fill and
// its marks are thin (text, a title's letters): the byte a few columns to
// the side is as often the same. Its neighbours to the left, above and
// above-left say more: in the true layout they predict each edge either
// way and each gradient between; in a wrong one the byte above and the one
// above-left are elsewhere in the picture, and predict it no better than
// the byte to the left alone.
#ifndef ZARVO_TOOLS_ZARVO_HOST_PROBE_LAYOUT_FIT_H
#define ZARVO_TOOLS_ZARVO_HOST_PROBE_LAYOUT_FIT_H

#include "tools/zarvo-host/probe/clear_difference.h"
#include "tools/zarvo-host/probe/probe_sample.h"
#include "tools/zarvo-host/probe/size_candidates.h"

// How far back the byte `rows` rows above byte `at` of the file lies in
// the plane `layout` puts it in: `rows` times the width in luma, times half
// of it in chroma, 0 where `at` is in one of its plane's first `rows` rows.
int64_t RowAbove(const SizeCandidate& layout, int64_t at, int rows = 1);

// How far the bytes of `whole` are, on average, from the byte a row above
// them where `layout` puts one.
double LayoutCost(const Stretch& whole, const SizeCandidate& layout);

// Which bytes two layouts are held against each other at: all, or those
// both put in a chroma plane. The plug-in makes each chroma row from two
// rows of the picture, one of each field, so the chroma of an interlaced
// frame it made has no fields: rows of it lie under each other at the
// true width only.
enum class LaidOutPlanes { All, Chroma };

// The second layout's cost less the first's, block by block, over the bytes
// of `whole` (from the file's first byte) where both have a row above; or,
// for `rows` 2, against the bytes two rows above, in the same field of an
// interlaced frame.
Difference LayoutDifference(const Stretch& whole, const SizeCandidate& first, const SizeCandidate& second,
                            LaidOutPlanes planes = LaidOutPlanes::All, int rows = 1);

// The second layout's cost less the first's where each byte is predicted by
// its neighbours to the left and above in its plane.
Difference NeighbourDifference(const Stretch& whole, const SizeCandidate& first, const SizeCandidate& second);

// Less than this much difference a byte between two layouts is none.
constexpr double kLayoutFloor = 0.05;

// +1 where the first layout fits the bytes clearly better, -1 where the
// second does, 0 for neither: by the row above, and where that says
// nothing, by the neighbours.
int LayoutPreference(const Stretch& whole, const SizeCandidate& first, const SizeCandidate& second);

#endif
