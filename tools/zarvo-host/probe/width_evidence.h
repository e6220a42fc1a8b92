// Which width the rows of a file bear out.
//
// Bytes a row apart are alike at the true width: they are the same column
// of neighbouring rows. At any other width the byte "below" is another
// column, or another row, and differs more. Each width's row step (the mean
// difference of bytes a row apart) is read block by block over the sample,
// and a width beats another only where the difference stands clear of the
// noise of the blocks (see clear_difference.h). Flat blocks say nothing and are
// left out.
//
// Twice a width and half of it (and any multiple) need more than the row
// step:
// - At half the true width a row holds half of a row; its "next row" is the
//   other half of the same row, far across the picture. The true width wins
//   by the row step, unless the picture's rows repeat in pairs (two
//   identical halves side by side, or every row doubled), where the bytes
//   are the same either way and neither wins.
// - An interlaced frame holds two fields, so where something moves, rows
//   two apart (the same field) are more alike than neighbours, and twice
//   the true width has the lower row step. Twice the width has a seam down
//   its middle, though, where a row of the true width ends and the next
//   begins: that column steps as much as unrelated bytes do. So the wider
//   wins a pair only by a row step better than motion alone can explain (the
//   frames' own difference from one to the next), or than the narrower's
//   rows read a field's motion to the side (each row of a field lines up
//   with the other field's, moved as the picture moved), or by a seam at
//   its edge and none down its middle; the narrower wins by a seam down the
//   middle.
// - Where the picture of an interlaced frame moves a few columns between
//   its fields, a width that many columns short puts each row over the row
//   above it in the other field, moved with it, and lines them up better
//   than the true width. Rows two apart, in one field, line up at the true
//   width only: where they say the opposite of neighbouring rows, neither
//   width beats the other.
// - Three or more times the true width, or a field's motion off it, puts
//   each row over a row of the other field, some rows up and moved as the
//   picture moved, and may line rows up as well as the true width. Where
//   the rows say neither, rows two apart do: in one field at the true
//   width, they line up better than at the wider and than the wider's own
//   rows do; one wide picture's rows two apart are rows of it.
#ifndef ZARVO_TOOLS_ZARVO_HOST_PROBE_WIDTH_EVIDENCE_H
#define ZARVO_TOOLS_ZARVO_HOST_PROBE_WIDTH_EVIDENCE_H

#include <cstdint>
#include <vector>

#include "tools/zarvo-host/probe/clear_difference.h"
#include "tools/zarvo-host/probe/probe_sample.h"
#include "tools/zarvo-host/probe/size_candidates.h"

// The most columns a picture moves between the two fields of a frame.
constexpr int32_t kFieldMotion = 64;

struct WidthChoice {
    enum class Outcome { Chosen, Flat, NoStructure, RowsNeverChange, RowsRepeat, Undecided };
    Outcome outcome = Outcome::Undecided;
    std::vector<int32_t> widths;  // every width the length allows, ascending
    std::vector<double> rowStep;  // each width's row step, a share of unrelated bytes'
    int chosen = -1;              // into widths: the width that beats every other
    int best = -1;                // the lowest row step among those beaten least
    int rival = -1;               // for Undecided: a width `best` does not beat
    size_t blocksWithSteps = 0;   // blocks of the sample whose bytes step enough to be read
    // Which widths beat which, each an index into widths; weighed where one
    // of them is among the widths whose rows line up best, or `weighed`.
    Standings standings;
    bool Beats(int a, int b) const { return standings.beats[a][b] > 0; }
};

// Whether odd rows at `width` repeat the row before, byte for byte, much
// more often than even rows do: two identical halves side by side at twice
// the width read the same.
bool RowsRepeatInPairs(const ProbeSample& sample, int32_t width);

// `weighed`: a width to weigh against every other, whatever its rows (the
// width of a size given to check).
WidthChoice ChooseWidth(ProbeSample& sample, const std::vector<SizeCandidate>& sizes, int32_t weighed = 0);

#endif
