// What a file of raw planar 4:2:0 frames, which says nothing of its size,
// tells of it.
//
// The method, step by step:
// 1. The candidates: every size, both sides even from 16 to 8192, whose
//    frames fill the length exactly (size_candidates.h).
// 2. The sample: the first frames whole as far as the read budget allows,
//    windows spread over the rest and the last bytes (probe_sample.h).
// 3. The width: the one whose rows line up clearly better than at every
//    other width, twice and half the width held apart by seams, by rows
//    that repeat and by the narrower's rows moved a field's motion aside,
//    a width a field's motion short, and a width a field's motion off
//    three or more times another, by rows two apart;
//    blocks whose only steps are where planes meet are not read
//    (width_evidence.h). Where the whole file is read (or
//    a still picture's frame) and that leaves it undecided, or a small
//    file's blocks are too few to speak, each width's best layout, plane
//    by plane and byte by byte, each byte held against the row above it,
//    and where that says nothing, against what its neighbours predict
//    (width_by_layout.h); of a width and twice
//    or four times it, the layout speaks for the wider only where the
//    middle of its rows is inside one picture, and the narrower wins where
//    that middle is a seam (or by its chroma alone, where that has no
//    fields); of two a field's motion apart, for neither where rows two
//    apart say the opposite. A width whose rows may each hold whole frames
//    of a smaller size is held to that size's layout the same way, and so
//    is each such size's width.
// 4. The height, at that width: the one whose planes hold windows alike
//    within, and whose frames are most like the next; a still picture's
//    frame is the length it repeats at; where that leaves it undecided, the
//    layout of the first frames, of each height beaten least in turn
//    (height_evidence.h). Where the rows leave
//    the width open too, a still picture is told by the frame it repeats
//    at where the length allows one size only of a frame that long.
// 5. The order of the rest, for "cannot tell": widths and heights beaten by
//    fewest first, then by how well they fit. Where the rows say nothing
//    (flat, or no structure): a still picture's sizes of the frame it
//    repeats at first; a small flat file's sizes by how well each layout
//    fits it; then by shape.
// 6. The words of the why line, said from what decided.
// "Sure" takes a width and a height that each beat every other candidate
// by more than the sample's noise, or a still picture's one size of its
// frame; anything less is "cannot tell". A given
// size is borne out, refuted (by a candidate that beats it), or neither.
#ifndef ZARVO_TOOLS_ZARVO_HOST_PROBE_FRAME_SIZE_PROBE_H
#define ZARVO_TOOLS_ZARVO_HOST_PROBE_FRAME_SIZE_PROBE_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/zarvo-host/probe/byte_windows.h"
#include "tools/zarvo-host/probe/size_candidates.h"

struct SizeProbe {
    enum class Verdict { Sure, CannotTell, NoSizeFits, Empty, Unreadable };
    Verdict verdict = Verdict::CannotTell;
    std::vector<SizeCandidate> candidates;  // most likely first; the first is the size when Sure
    std::string why;                        // how sure, and why, in one line
    std::string nameNote;                   // what became of a WxH in the file's name; "" for none
    std::vector<SizeLeavingOver> nearest;   // for NoSizeFits
    int64_t bytesRead = 0;
    int64_t length = 0;  // the file's
};

// Probes `file`, named `name` (a WxH in its name is a hint).
SizeProbe ProbeFrameSize(ByteWindows& file, const std::string& name);

struct SizeCheck {
    enum class Verdict { BorneOut, Refuted, Unproven, LengthRefutes, Empty, Unreadable };
    Verdict verdict = Verdict::Unproven;
    SizeCandidate size;          // the size checked, with its frames
    std::string why;             // in one line
    SizeCandidate meant;         // the size the picture bears out instead; width 0 for none
    SizeLeavingOver leftOver;    // for LengthRefutes: the whole frames and the bytes over
    std::vector<SizeCandidate> candidates;  // the probe's order, for Unproven
};

// Holds `width` x `height` against the picture of `file`.
SizeCheck CheckFrameSize(ByteWindows& file, int32_t width, int32_t height);

#endif
