// The width where the rows alone leave it open: each width's best layout,
// plane by plane and byte by byte (layout_fit.h), held against the others.
#ifndef ZARVO_TOOLS_ZARVO_HOST_PROBE_WIDTH_BY_LAYOUT_H
#define ZARVO_TOOLS_ZARVO_HOST_PROBE_WIDTH_BY_LAYOUT_H

#include <vector>

#include "tools/zarvo-host/probe/probe_sample.h"
#include "tools/zarvo-host/probe/size_candidates.h"
#include "tools/zarvo-host/probe/width_evidence.h"

// Where the whole file is read (or a still picture's whole frame, which is
// all there is to it) and the rows leave the width undecided, the best
// width is chosen if its layout beats the rest; else the width it does not
// beat, if that one's does (a row of the best may hold a whole frame of it,
// each row so like the next that the rows do not part them). A small file the rows call
// flat is laid out the same way, from the width whose best layout fits its
// bytes best.
void SettleWidthByLayout(ProbeSample& sample, const std::vector<SizeCandidate>& sizes, WidthChoice& widths);

// Where the rows of the chosen width may each be whole frames of a smaller
// size: its best layout held byte by byte against each such size's. The
// width stands where its layout beats them all; where one of them beats
// it, that size's width is laid out against every width in its stead; else
// neither is told, unless the width's heights chose many frames, which
// stand. False where the rows of the chosen width may still be frames.
bool SettleFramesInRows(ProbeSample& sample, const std::vector<SizeCandidate>& sizes, WidthChoice& widths);

#endif
