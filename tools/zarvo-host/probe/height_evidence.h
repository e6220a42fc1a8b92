// Which height, at a width the rows bear out, the planes bear out.
//
// At a given width every height puts each byte of the file in one frame and
// one plane: luma rows as long as the width, then two chroma planes with
// rows half as long. Windows of the file, each read once, are told by what
// they hold: their level (chroma of natural video sits near 128, black luma
// at 16, a white slide's at 235), how far they step at half a row against a
// whole row (luma rows line up at the width, chroma rows at half of it), and
// how much neighbouring bytes differ. A height groups the windows by the
// plane it puts each in; the true height's groups are the most alike
// within. Two heights are held against each other on the windows they put
// in different planes, and by how alike each frame is to the next at their
// frame sizes (where frames are identical, that says nothing: every
// multiple of the frame lines up as well).
#ifndef ZARVO_TOOLS_ZARVO_HOST_PROBE_HEIGHT_EVIDENCE_H
#define ZARVO_TOOLS_ZARVO_HOST_PROBE_HEIGHT_EVIDENCE_H

#include <cstdint>
#include <vector>

#include "tools/zarvo-host/probe/clear_difference.h"
#include "tools/zarvo-host/probe/probe_sample.h"
#include "tools/zarvo-host/probe/size_candidates.h"

struct HeightChoice {
    std::vector<SizeCandidate> sizes;  // of the one width, ascending by height
    std::vector<double> planeCost;     // how unlike its planes' windows are within, 0 best
    Standings standings;
    int chosen = -1;  // into sizes: the height that beats every other
    int best = -1;
    int rival = -1;  // when none is chosen: a height `best` does not beat
};

// `sizes` are the candidates of the whole length; only those `width` wide count.
HeightChoice ChooseHeight(ProbeSample& sample, int32_t width, const std::vector<SizeCandidate>& sizes);

#endif
