// The frame-size probe, natively, on clips made up in the test: every kind
// an editor exports at the sizes people meet, each sure and right or
// "cannot tell" with the true size among the candidates, never sure and
// wrong; --size borne out, refuted, or neither; the read budget; and the
// lines zarvo-host prints from each answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/synthetic_clips.h"
#include "tools/zarvo-host/cli/host_options.h"
#include "tools/zarvo-host/probe/clear_difference.h"
#include "tools/zarvo-host/probe/frame_size_probe.h"
#include "tools/zarvo-host/probe/probe_answer.h"
#include "tools/zarvo-host/probe/probe_sample.h"
#include "tools/zarvo-host/probe/size_candidates.h"

namespace {

// Bytes held in memory, for files too small or too odd to make up.
class Bytes : public ByteWindows {
public:
    explicit Bytes(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    int64_t size() const override { return static_cast<int64_t>(bytes_.size()); }
    bool ReadAt(int64_t offset, uint8_t* data, size_t bytes) override {
        if (offset < 0 || offset + static_cast<int64_t>(bytes) > size()) return false;
        std::copy(bytes_.begin() + offset, bytes_.begin() + offset + static_cast<int64_t>(bytes), data);
        return true;
    }

private:
    std::vector<uint8_t> bytes_;
};

bool IsSize(const SizeCandidate& s, const ClipRecipe& r) { return s.width == r.width && s.height == r.height; }

bool Listed(const std::vector<SizeCandidate>& sizes, const ClipRecipe& r, size_t most) {
    for (size_t i = 0; i < sizes.size() && i < most; ++i) {
        if (IsSize(sizes[i], r)) return true;
    }
    return false;
}

enum class Expect { Sure, CannotTell, NeverWrong };

struct Case {
    ClipKind kind;
    int32_t width, height;
    int64_t frames;
    Expect expect;
    uint32_t seed = 7;
};

// The kinds of file users export, at the sizes they meet them, and the
// pictures no probe can settle.
const Case kCases[] = {
    {ClipKind::Slide, 1920, 1088, 30, Expect::Sure},
    {ClipKind::Slide, 1280, 720, 30, Expect::Sure},
    {ClipKind::ScreenRecording, 2560, 1440, 10, Expect::Sure},
    {ClipKind::Cartoon, 1920, 1080, 24, Expect::Sure},
    {ClipKind::Cartoon, 1280, 720, 12, Expect::Sure},
    {ClipKind::Letterbox, 1920, 1080, 8, Expect::Sure},
    {ClipKind::Pillarbox, 1920, 1080, 8, Expect::Sure},
    {ClipKind::FadeFromBlack, 1280, 720, 30, Expect::Sure},
    // Its first frames black, and the head holds no others.
    {ClipKind::FadeFromBlack, 3840, 2160, 3000, Expect::Sure},
    {ClipKind::TitleOnBlack, 1920, 1080, 30, Expect::NeverWrong},
    // Its one line of text across the middle fifth of the rows.
    {ClipKind::TitleOnBlack, 2240, 928, 8, Expect::Sure, 1438348552},
    {ClipKind::Cut, 1280, 720, 10, Expect::Sure},
    {ClipKind::Grain, 1920, 1080, 6, Expect::Sure},
    {ClipKind::Grain, 1080, 1920, 300, Expect::Sure},
    {ClipKind::InterlacedPan, 1920, 1080, 4, Expect::Sure},
    {ClipKind::InterlacedPan, 1280, 720, 4, Expect::Sure},
    {ClipKind::InterlacedPan, 720, 576, 6, Expect::Sure},
    {ClipKind::Pan, 3840, 2160, 3, Expect::Sure},
    {ClipKind::Smooth, 3840, 2160, 3, Expect::NeverWrong},
    {ClipKind::Grain, 3840, 2160, 2, Expect::Sure},
    {ClipKind::Pan, 1080, 1920, 3000, Expect::Sure},
    {ClipKind::Pan, 1918, 1078, 5, Expect::Sure},
    {ClipKind::Pan, 720, 576, 30, Expect::Sure},
    {ClipKind::Pan, 7680, 4320, 2, Expect::NeverWrong},
    // Rows two apart at 4504 are three rows of 3004, a few columns aside,
    // and a smooth picture's line up there: no field is so far to the side.
    {ClipKind::Smooth, 3004, 2252, 73, Expect::Sure, 35692932},
    // A tall smooth film whose rows beat twice its width in every block,
    // by little in its sky and by much in its detail.
    {ClipKind::Smooth, 2720, 4832, 105, Expect::Sure, 1216521919},
    {ClipKind::Pan, 64, 48, 40, Expect::NeverWrong},
    // Chroma planes of a few hundred bytes, smaller than a window.
    {ClipKind::Cut, 62, 62, 2, Expect::Sure},
    {ClipKind::ScreenRecording, 22, 30, 13, Expect::Sure},
    {ClipKind::Grain, 26, 16, 14, Expect::Sure},
    // Whose rows alone do not part 22 from 16: each plane's rows do.
    {ClipKind::Cartoon, 22, 16, 4, Expect::Sure, 2318878035},
    // A film 212 times 16 wide: no field lines up rows so far apart.
    {ClipKind::Pillarbox, 3392, 3952, 5, Expect::Sure, 3004424478},
    // Frames so small that one frame fits in a row of another size: the
    // whole file read as one frame of 4002x74 lines its rows up better; its
    // layout does not.
    {ClipKind::Letterbox, 58, 46, 111, Expect::Sure, 3587466625},
    // Each row of 528 a whole frame of 16x22, the planes read at 528x66:
    // frames of many such rows, which the small frames' layout beats.
    {ClipKind::Smooth, 16, 22, 891, Expect::Sure, 3152844993},
    // Each row of 480 a whole frame of 20x16, and every frame so like the
    // next that those rows line up as well as the frames' own: the
    // narrower's layout beats it, though its rows did not.
    {ClipKind::Letterbox, 20, 16, 84, Expect::Sure, 1597629686},
    {ClipKind::Cartoon, 16, 16, 1191, Expect::Sure, 1685641309},
    // The same, the rows of a whole frame undecided against a quarter of
    // it, which is not the frames' width either.
    {ClipKind::Pan, 48, 32, 165, Expect::Sure, 826002021},
    // Shapes in its first frames only, then flat frames so small that the
    // steps where their planes meet come every few hundred bytes: those
    // line up rows better the narrower the width.
    {ClipKind::Cartoon, 80, 32, 2564, Expect::NeverWrong, 4205963879},
    // A single frame whose rows might each hold frames of 18x18: they do not.
    {ClipKind::Pan, 5256, 3942, 1, Expect::Sure, 4221400914},
    {ClipKind::Smooth, 16, 16, 24, Expect::NeverWrong},
    // Files read whole, each width's layout held against the bytes: a film
    // narrower than four times a width; a frame too small for its blocks to
    // say anything.
    {ClipKind::Pillarbox, 16, 32, 158, Expect::Sure, 483440601},
    {ClipKind::Pan, 18, 24, 1, Expect::Sure, 224579878},
    // One frame, so no motion to weigh against half its width: its half
    // rows line up however far they are moved, as a field's would not.
    {ClipKind::Grain, 80, 48, 1, Expect::Sure, 1807435118},
    // The seam of twice a width, read row by row in a small file: an
    // interlaced frame has it, one wide picture does not.
    {ClipKind::InterlacedPan, 48, 48, 9, Expect::Sure, 3686716506},
    {ClipKind::FadeFromBlack, 488, 274, 1, Expect::Sure, 879961528},
    // Interlaced frames whose motion parts the two seams of twice the
    // width, the middle's stepping less than the edge's: each is still a
    // seam, stepping more than the inside of a row.
    {ClipKind::InterlacedPan, 536, 508, 1, Expect::NeverWrong, 2634175575},
    {ClipKind::InterlacedPan, 60, 88, 2343, Expect::Sure, 618143545},
    // Interlaced frames whose rows line up as well at three or six times
    // their width, or two rows short of twice it: each row over one of the
    // other field, moved with the picture. Rows two apart, in one field,
    // line up at their own width only.
    {ClipKind::InterlacedPan, 986, 1314, 1, Expect::Sure, 539618291},
    {ClipKind::InterlacedPan, 1280, 1280, 6, Expect::Sure, 1169785934},
    {ClipKind::InterlacedPan, 466, 620, 9, Expect::Sure, 436891049},
    // Cartoons whose flat fills line up rows two apart at a quarter or a
    // third of their width, and whose rows beat it: rows two apart speak
    // only where the rows do not.
    {ClipKind::Cartoon, 314, 252, 13, Expect::Sure, 3008238806},
    {ClipKind::Cartoon, 194, 80, 18, Expect::Sure, 4070034161},
    // A single slide against half its width: its white margins meet flat
    // at the edge, its middle steps as the inside of a row.
    {ClipKind::Slide, 5684, 4262, 1, Expect::Sure, 0},
    // Interlaced frames whose chroma, each row made from both fields,
    // lines up at their own width: one whose rows line up best at twice it.
    {ClipKind::InterlacedPan, 16, 16, 18, Expect::Sure, 8},
    {ClipKind::InterlacedPan, 16, 16, 9, Expect::Sure, 11},
    // Heights whose windows say nothing apart, a fade's and a smooth
    // picture's frames: only the true one puts every byte under its row.
    {ClipKind::FadeFromBlack, 48, 16, 123, Expect::Sure, 469629557},
    {ClipKind::Smooth, 32, 16, 224, Expect::Sure, 4001290999},
    // A still picture whose frame may as well be twice as tall; one whose
    // frame of 32 rows more puts its planes' windows as well, but its
    // title in another place each frame.
    {ClipKind::Slide, 272, 256, 834, Expect::Sure, 601885110},
    {ClipKind::TitleOnBlack, 1846, 1384, 1239, Expect::Sure, 3176133328},
    // Still titles whose rows do not part them from a narrow width, nor
    // their heights from a third of theirs: each byte is predicted better
    // by its neighbours to the left and above in their layout alone.
    {ClipKind::TitleOnBlack, 224, 112, 214, Expect::Sure, 781364370},
    {ClipKind::Slide, 154, 116, 7, Expect::Sure, 3976172521},
    {ClipKind::Smooth, 32, 32, 1, Expect::Sure, 3362705753},
    // Small frames whose layout beats that of half or a quarter of their
    // width, and whose rows step in the middle as inside them, not as at
    // their edge: one picture, not an interlaced one read two rows at a time.
    {ClipKind::Cartoon, 32, 16, 1, Expect::Sure, 2462142344},
    {ClipKind::FadeFromBlack, 48, 16, 8, Expect::Sure, 2098419641},
    {ClipKind::Smooth, 32, 16, 1, Expect::Sure, 3043967443},
    {ClipKind::Cartoon, 116, 50, 1, Expect::Sure, 2865816384},
    // And interlaced frames whose layout is beaten by that of twice their
    // width, one field's rows under each other: there the middle of each
    // row is a seam, stepping as its edge does.
    {ClipKind::InterlacedPan, 116, 116, 1, Expect::Sure, 1321371161},
    {ClipKind::InterlacedPan, 48, 32, 10, Expect::Sure, 1113590218},
    // Moving cartoons so small and so flat that most blocks fit both
    // layouts alike: of those that do not, nearly all fit the true one.
    {ClipKind::Cartoon, 24, 16, 161, Expect::Sure, 1924382352},
    {ClipKind::Cartoon, 32, 16, 117, Expect::Sure, 1099916745},
    // One whose windows fit the whole file read as one frame 4848 rows tall
    // best, and no worse than its own frames of 16 rows: the layout of
    // those beats every other.
    {ClipKind::Cartoon, 32, 16, 303, Expect::Sure, 1541591933},
    // A screen recording whose desktop and window keep their rows in most
    // blocks: its text changes them row after row, as stripes never do.
    {ClipKind::ScreenRecording, 570, 570, 5, Expect::Sure, 755931873},
    {ClipKind::ScreenRecording, 48, 16, 83, Expect::Sure, 1388255444},
    {ClipKind::Flat, 1280, 720, 5, Expect::CannotTell},
    // Small enough to be laid out whole, and flat in every block.
    {ClipKind::Flat, 16, 16, 46, Expect::CannotTell, 2550614034},
    {ClipKind::Noise, 640, 480, 3, Expect::CannotTell},
    {ClipKind::IdenticalHalves, 1920, 1080, 5, Expect::CannotTell},
    {ClipKind::IdenticalHalves, 1280, 720, 5, Expect::CannotTell},
    {ClipKind::IdenticalHalves, 720, 576, 5, Expect::CannotTell},
    {ClipKind::Stripes, 1280, 720, 5, Expect::CannotTell},
};

// Files laid out whole that a layout reads better than the truth: an
// interlaced frame at twice its width, row above row of one field; two
// identical halves at half their width, every row twice; still pictures
// of a band and a few marks, whose one reading their repeats would count
// over and over; an interlaced frame whose picture moves six columns
// between fields, each row over the one above it at six columns short.
// None is a reason to be sure.
TEST(FrameSizeProbe, NeverSureOfALayoutTheBytesReadBothWays) {
    for (const ClipRecipe& recipe : {ClipRecipe{ClipKind::InterlacedPan, 66, 32, 6, 2656539115},
                                     ClipRecipe{ClipKind::IdenticalHalves, 32, 16, 3, 591907062},
                                     ClipRecipe{ClipKind::Slide, 36, 16, 245, 669944827},
                                     ClipRecipe{ClipKind::TitleOnBlack, 28, 48, 992, 2598353948},
                                     ClipRecipe{ClipKind::Slide, 32, 56, 222, 659225711},
                                     ClipRecipe{ClipKind::InterlacedPan, 22, 16, 495, 2529660134}}) {
        SCOPED_TRACE(RecipeText(recipe));
        SyntheticClip clip(recipe);
        const SizeProbe probe = ProbeFrameSize(clip, "clip.zarvo");
        if (probe.verdict == SizeProbe::Verdict::Sure) {
            EXPECT_TRUE(IsSize(probe.candidates.front(), recipe)) << "sure and wrong: " << probe.why;
        }
    }
}

TEST(FrameSizeProbe, TellsEachKindRightOrNotAtAll) {
    for (const Case& c : kCases) {
        const ClipRecipe recipe{c.kind, c.width, c.height, c.frames, c.seed};
        SCOPED_TRACE(RecipeText(recipe));
        SyntheticClip clip(recipe);
        const SizeProbe probe = ProbeFrameSize(clip, "clip.zarvo");
        SCOPED_TRACE(probe.why);
        const bool sure = probe.verdict == SizeProbe::Verdict::Sure;
        if (sure) {
            EXPECT_TRUE(IsSize(probe.candidates.front(), recipe)) << "sure and wrong";
        }
        if (!sure && HasStructure(c.kind)) {
            EXPECT_TRUE(Listed(probe.candidates, recipe, 10)) << CandidatesText(probe.candidates, 10);
        }
        if (c.expect == Expect::Sure) {
            EXPECT_TRUE(sure);
        } else if (c.expect == Expect::CannotTell) {
            EXPECT_FALSE(sure);
        }
        EXPECT_LE(clip.bytesRead(), kProbeReadBudget);
    }
}

// Where the rows settle nothing, the bytes may still rank the sizes: a
// still picture (a title of a few marks, one level all over, a slide whose
// every byte a frame on is the same again) repeats at its frame, whose
// sizes come first; a small flat frame, read whole, is laid out best by
// its own size, which comes first. Of the sizes of one frame, those
// exports most often have come first.
TEST(FrameSizeProbe, ListsFirstWhatTheBytesBearOutWhereTheRowsSayNothing) {
    for (const ClipRecipe& recipe : {ClipRecipe{ClipKind::TitleOnBlack, 48, 16, 296, 1544060675},
                                     ClipRecipe{ClipKind::Flat, 1920, 1080, 30, 5},
                                     ClipRecipe{ClipKind::Flat, 64, 48, 74, 2514540246},
                                     ClipRecipe{ClipKind::Slide, 80, 32, 186, 730312583},
                                     ClipRecipe{ClipKind::Slide, 48, 48, 1, 1683646030},
                                     ClipRecipe{ClipKind::Letterbox, 32, 16, 1, 279542968}}) {
        SCOPED_TRACE(RecipeText(recipe));
        SyntheticClip clip(recipe);
        const SizeProbe probe = ProbeFrameSize(clip, "clip.zarvo");
        ASSERT_EQ(probe.verdict, SizeProbe::Verdict::CannotTell) << probe.why;
        // A row as long as the frame puts each byte over its own repeat:
        // no reason to say the rows never change.
        EXPECT_EQ(probe.why.find("rows never change"), std::string::npos) << probe.why;
        if (recipe.frames < 2) {
            EXPECT_TRUE(IsSize(probe.candidates.front(), recipe)) << CandidatesText(probe.candidates, 10);
            continue;
        }
        const int64_t frame = int64_t{recipe.width} * recipe.height * 3 / 2;
        size_t ofTheFrame = 0;
        for (const SizeCandidate& s : SizesOfLength(clip.size())) ofTheFrame += s.frameBytes() == frame ? 1 : 0;
        for (size_t i = 0; i < ofTheFrame; ++i) EXPECT_EQ(probe.candidates[i].frameBytes(), frame) << i;
        if (IsCommonSize(recipe.width, recipe.height)) {
            EXPECT_TRUE(IsSize(probe.candidates.front(), recipe)) << CandidatesText(probe.candidates, 10);
        }
        EXPECT_TRUE(Listed(probe.candidates, recipe, ofTheFrame)) << CandidatesText(probe.candidates, 10);
    }
}

// A still picture repeats at its frame, which tells the size where the
// length allows one size only of a frame that long, however few its marks:
// a small slide, a small title. Bytes that repeat at a shorter stretch too
// (two levels by turns) tell no frame at all.
TEST(FrameSizeProbe, TellsAStillPictureByTheFrameItRepeatsAt) {
    for (const ClipRecipe& recipe : {ClipRecipe{ClipKind::Slide, 16, 16, 1906, 3138000736},
                                     ClipRecipe{ClipKind::TitleOnBlack, 16, 16, 301, 3848492025},
                                     ClipRecipe{ClipKind::Slide, 18, 18, 1060, 3058087608}}) {
        SyntheticClip clip(recipe);
        const SizeProbe probe = ProbeFrameSize(clip, "still.zarvo");
        ASSERT_EQ(probe.verdict, SizeProbe::Verdict::Sure) << RecipeText(recipe) << ": " << probe.why;
        EXPECT_TRUE(IsSize(probe.candidates.front(), recipe));
        const int64_t frame = int64_t{recipe.width} * recipe.height * 3 / 2;
        EXPECT_EQ(probe.why.rfind("the picture repeats every " + std::to_string(frame) + " bytes", 0), 0u) << probe.why;
    }
    std::vector<uint8_t> byTurns(384 * 40);
    for (size_t i = 0; i < byTurns.size(); ++i) byTurns[i] = i % 2 == 0 ? 16 : 235;
    Bytes twoLevels(byTurns);
    EXPECT_NE(ProbeFrameSize(twoLevels, "turns.zarvo").verdict, SizeProbe::Verdict::Sure);
}

// Identical halves are byte for byte a frame half as wide and twice as
// tall, which the probe says in its why.
TEST(FrameSizeProbe, SaysWhyIdenticalHalvesCannotBeTold) {
    SyntheticClip clip({ClipKind::IdenticalHalves, 1920, 1080, 5, 7});
    const SizeProbe probe = ProbeFrameSize(clip, "sbs.zarvo");
    EXPECT_EQ(probe.verdict, SizeProbe::Verdict::CannotTell);
    EXPECT_EQ(probe.why, "rows repeat in pairs at width 960, as they do in two identical halves side by side at "
                         "1920: the bytes are the same either way");
}

// Rows that never change down the picture line up at every multiple of
// the width and put no plane anywhere in particular, even where the length
// leaves no other width (twice 4200 is past 8192) or the stripes move.
TEST(FrameSizeProbe, RowsThatNeverChangeAreNotTold) {
    for (const ClipRecipe& recipe : {ClipRecipe{ClipKind::Stripes, 4200, 400, 3, 1},
                                     ClipRecipe{ClipKind::Stripes, 368, 288, 270, 1}}) {
        SyntheticClip clip(recipe);
        const SizeProbe probe = ProbeFrameSize(clip, "stripes.zarvo");
        EXPECT_EQ(probe.verdict, SizeProbe::Verdict::CannotTell) << RecipeText(recipe);
        EXPECT_EQ(probe.why.rfind("rows never change down the picture at width " + std::to_string(recipe.width), 0), 0u)
            << probe.why;
    }
}

// A long clip's length allows thousands of sizes and hundreds of heights at
// its width; every one is weighed, and the read stays within the budget
// however long the file (20 GiB here).
TEST(FrameSizeProbe, ReadsWithinItsBudgetWhateverTheLength) {
    const ClipRecipe recipe{ClipKind::Pan, 1920, 1080, 6905, 3};  // 21.5 GB
    SyntheticClip clip(recipe);
    const SizeProbe probe = ProbeFrameSize(clip, "long.zarvo");
    EXPECT_EQ(probe.verdict, SizeProbe::Verdict::Sure) << probe.why;
    EXPECT_TRUE(IsSize(probe.candidates.front(), recipe));
    EXPECT_GT(probe.candidates.size(), 64u);
    EXPECT_LE(clip.bytesRead(), kProbeReadBudget);
    EXPECT_EQ(probe.bytesRead, clip.bytesRead());
}

struct CheckCase {
    ClipRecipe clip;
    int32_t width, height;
    SizeCheck::Verdict verdict;
    int32_t meantWidth, meantHeight;  // 0: none said
};

TEST(FrameSizeCheck, BearsOutRefutesOrSaysItCannot) {
    const CheckCase cases[] = {
        // The true size, of every kind that is told.
        {{ClipKind::Grain, 1080, 1920, 40, 5}, 1080, 1920, SizeCheck::Verdict::BorneOut, 1080, 1920},
        {{ClipKind::InterlacedPan, 1920, 1080, 4, 5}, 1920, 1080, SizeCheck::Verdict::BorneOut, 1920, 1080},
        {{ClipKind::Slide, 1920, 1088, 30, 5}, 1920, 1088, SizeCheck::Verdict::BorneOut, 1920, 1088},
        // The sides swapped, the most common slip: refuted, with the truth.
        {{ClipKind::Pan, 1920, 1088, 8, 5}, 1088, 1920, SizeCheck::Verdict::Refuted, 1920, 1088},
        {{ClipKind::Slide, 1920, 1088, 30, 5}, 1088, 1920, SizeCheck::Verdict::Refuted, 1920, 1088},
        {{ClipKind::Cartoon, 1920, 1088, 8, 5}, 1088, 1920, SizeCheck::Verdict::Refuted, 1920, 1088},
        // The right width and a height the length allows.
        {{ClipKind::Pan, 720, 576, 30, 5}, 720, 480, SizeCheck::Verdict::Refuted, 720, 576},
        {{ClipKind::Cut, 1280, 720, 10, 5}, 1280, 360, SizeCheck::Verdict::Refuted, 1280, 720},
        {{ClipKind::TitleOnBlack, 1846, 1384, 1239, 3176133328}, 1846, 1416, SizeCheck::Verdict::Refuted, 1846, 1384},
        {{ClipKind::Slide, 16, 16, 1906, 3138000736}, 32, 16, SizeCheck::Verdict::Refuted, 16, 16},
        // What the bytes cannot settle is said so, not confirmed.
        {{ClipKind::IdenticalHalves, 1920, 1080, 4, 5}, 960, 2160, SizeCheck::Verdict::Unproven, 0, 0},
        {{ClipKind::IdenticalHalves, 1920, 1080, 4, 5}, 1920, 1080, SizeCheck::Verdict::Unproven, 0, 0},
        {{ClipKind::Flat, 720, 576, 30, 5}, 720, 480, SizeCheck::Verdict::Unproven, 0, 0},
        // And what the length refutes.
        {{ClipKind::Pan, 720, 576, 3, 5}, 1280, 720, SizeCheck::Verdict::LengthRefutes, 0, 0},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(RecipeText(c.clip) + ", checked as " + std::to_string(c.width) + "x" + std::to_string(c.height));
        SyntheticClip clip(c.clip);
        const SizeCheck check = CheckFrameSize(clip, c.width, c.height);
        SCOPED_TRACE(check.why);
        EXPECT_EQ(check.verdict, c.verdict);
        EXPECT_EQ(check.meant.width, c.meantWidth);
        EXPECT_EQ(check.meant.height, c.meantHeight);
    }
}

// A test card's thumbnail: six colour bars, one edge between two of them
// down the middle of each row, under a band that changes row by row. Its
// rows of bars are one row many times over: read at half the width, each
// would say again that its middle steps as its edge does, and one row's
// say is not many rows'. The true size is never refused.
TEST(FrameSizeCheck, NeverRefusesColourBarsWithAnEdgeDownTheMiddle) {
    const int32_t width = 96, height = 64;
    const uint8_t lumaBars[] = {76, 150, 226, 29, 105, 179}, blueBars[] = {90, 54, 16, 240, 202, 166},
                  redBars[] = {240, 34, 146, 110, 222, 16};
    std::vector<uint8_t> frame;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            frame.push_back(y < height / 3 ? static_cast<uint8_t>(40 + x + 2 * y) : lumaBars[x / 16]);
        }
    }
    for (const uint8_t* bars : {blueBars, redBars}) {
        for (int32_t y = 0; y < height / 2; ++y) {
            for (int32_t x = 0; x < width / 2; ++x) {
                const int bar = bars[x / 8];
                frame.push_back(static_cast<uint8_t>(y < height / 6 ? 128 + (bar - 128) / 4 : bar));
            }
        }
    }
    Bytes card(frame);
    const SizeCheck check = CheckFrameSize(card, width, height);
    EXPECT_NE(check.verdict, SizeCheck::Verdict::Refuted) << check.why;
}

// A title on black is black at most places, and repeats there at any
// period: only its few marks tell the period it repeats at.
TEST(StillFrameBytes, IsThePeriodOfEveryByte) {
    const int64_t frame = 64 * 64 * 3 / 2;
    std::vector<uint8_t> bytes(static_cast<size_t>(3 * frame), 16);
    for (int64_t f = 0; f < 3; ++f) {
        for (const int64_t at : {int64_t{1000}, int64_t{1001}, int64_t{1064}}) bytes[static_cast<size_t>(f * frame + at)] = 235;
    }
    Bytes file(bytes);
    ProbeSample sample(file);
    EXPECT_EQ(StillFrameBytes(sample, SizesOfLength(file.size())), frame);
    bytes[static_cast<size_t>(2 * frame + 1000)] = 16;  // the last frame differs
    Bytes changing(bytes);
    ProbeSample changed(changing);
    EXPECT_EQ(StillFrameBytes(changed, SizesOfLength(changing.size())), 0);
}

TEST(SizeCandidates, EverySizeTheLengthAllows) {
    // Three 64x32 frames, 9216 bytes: 40 sizes fill them exactly, 16x16 (24
    // frames) to 384x16 (1 frame).
    const std::vector<SizeCandidate> sizes = SizesOfLength(9216);
    EXPECT_EQ(sizes.size(), 40u);
    EXPECT_EQ(CandidatesText(sizes, 2), "16x16 (24 frames), 16x24 (16 frames)");
    EXPECT_EQ(CandidatesText({sizes.back()}, 1), "384x16 (1 frame)");
    for (const SizeCandidate& s : sizes) {
        EXPECT_EQ(s.frames * s.width * s.height * 3 / 2, 9216) << s.width << "x" << s.height;
        EXPECT_TRUE(s.width % 2 == 0 && s.height % 2 == 0 && s.width >= 16 && s.height >= 16);
    }
    EXPECT_TRUE(SizesOfLength(0).empty());
    EXPECT_TRUE(SizesOfLength(9217).empty());
    EXPECT_TRUE(SizesOfLength(383).empty());
    // The largest side is 8192.
    EXPECT_EQ(SizesOfLength(int64_t{8192} * 8192 * 3 / 2).back().width, 8192);
}

TEST(SizeCandidates, ASizeInTheName) {
    const struct {
        const char* name;
        int32_t width, height;
    } cases[] = {
        {"clip_1920x1080.zarvo", 1920, 1080}, {"dir/720x480_then_1280x720.zarvo", 1280, 720},
        {"1920x1080/clip.zarvo", 0, 0},       {"x264.zarvo", 0, 0},
        {"a\\640x480.zarvo", 640, 480},       {"1920x.zarvo", 0, 0},
    };
    for (const auto& c : cases) {
        int32_t w = 0, h = 0;
        EXPECT_EQ(SizeInName(c.name, w, h), c.width > 0) << c.name;
        EXPECT_EQ(w, c.width) << c.name;
        EXPECT_EQ(h, c.height) << c.name;
    }
}

// A small difference over many blocks stands clear; a large one over a
// few, or one that the blocks' own spread swallows, does not.
TEST(ClearDifference, HoldsAgainstTheNoiseOfTheBlocks) {
    std::vector<double> small(400), spread(400), few(5, 10.0);
    for (size_t k = 0; k < small.size(); ++k) {
        small[k] = 0.8 + ((k * 7) % 11) * 0.04;  // about 1, a little spread
        spread[k] = (k % 2 == 0 ? 1 : -1) * 30.0 + 0.5;
    }
    EXPECT_EQ(Preference(PairedDifference(small)), 1);
    EXPECT_EQ(Preference(PairedDifference(spread)), 0);
    EXPECT_EQ(Preference(PairedDifference(few)), 0);
    for (double& d : small) d = -d;
    EXPECT_EQ(Preference(PairedDifference(small)), -1);
    EXPECT_EQ(Preference(PairedDifference(small), 2.0), 0);
    // Every block on one side, by little in most and by much in a few: the
    // spread hides what the blocks agree on, unless nearly all of them do.
    std::vector<double> agreeing(100, 0.1);
    for (size_t k = 0; k < agreeing.size(); k += 10) agreeing[k] = 20;
    const Difference all = PairedDifference(agreeing);
    EXPECT_LT(all.z, kClearZ);
    EXPECT_EQ(Preference(all), 1);
    for (size_t k = 1; k < 50; k += 10) agreeing[k] = -0.1;
    EXPECT_EQ(Preference(PairedDifference(agreeing)), 0);
    for (double& d : agreeing) d = -d;
    EXPECT_EQ(Preference(PairedDifference(agreeing)), 0);
    for (size_t k = 1; k < 50; k += 10) agreeing[k] = -0.1;
    EXPECT_EQ(Preference(PairedDifference(agreeing)), -1);
}

HostOptions Probing(bool verbose = false) {
    HostOptions o;
    o.probe = "c.zarvo";
    o.verbose = verbose;
    return o;
}

TEST(ProbeAnswer, SaysWhatToDoNext) {
    SyntheticClip noise({ClipKind::Noise, 640, 480, 3, 1});
    const ProbeAnswer answer = DescribeProbe(ProbeFrameSize(noise, "c.zarvo"), Probing(true), "c.zarvo", "c.zarvo");
    EXPECT_EQ(answer.status, 1);
    ASSERT_EQ(answer.lines.size(), 4u);
    EXPECT_EQ(answer.lines[0].rfind("c.zarvo: cannot tell the size; the candidates, most likely first: ", 0), 0u);
    EXPECT_EQ(answer.lines[1], "next: give the size with --size WxH (--probe c.zarvo --size WxH holds one against "
                               "the picture), or put it in the file's name, as clip_1920x1080.zarvo");
    EXPECT_EQ(answer.lines[2], "why: no width lines up the rows better than unrelated bytes do: noise, or no picture");
    EXPECT_EQ(answer.lines[3], "read: 1382400 of the file's 1382400 bytes");
}

TEST(ProbeAnswer, EmptyShortAndKnownFiles) {
    Bytes empty({}), short100(std::vector<uint8_t>(100, 7));
    EXPECT_EQ(DescribeProbe(ProbeFrameSize(empty, "e"), Probing(), "e", "e").lines,
              std::vector<std::string>{"e: empty: the file holds no bytes at all"});
    EXPECT_EQ(DescribeProbe(ProbeFrameSize(short100, "s"), Probing(), "s", "s").lines,
              std::vector<std::string>{"s: no frame size fits its length; it is shorter than one frame of any common size"});
    EXPECT_EQ(KnownFormatLines("YUV4MPEG2 W64 H32", "c.y4m", "c.y4m"),
              (std::vector<std::string>{"c.y4m: a YUV4MPEG2 stream, which says its own size: no raw frames to probe",
                                        "zarvo-host --input c.y4m OUTPUT reads it; ffprobe c.y4m tells its size"}));
    EXPECT_EQ(KnownFormatLines(std::string("\0\0\0\x18" "ftypisom", 12), "c.mp4", "c.mp4").at(0),
              "c.mp4: an MP4 or QuickTime file, which says its own size: no raw frames to probe");
    EXPECT_TRUE(KnownFormatLines(std::string(16, '\x10'), "c.zarvo", "c.zarvo").empty());
}

TEST(ProbeAnswer, ACheckedSizeInThreeWays) {
    HostOptions o = Probing();
    o.sizeGiven = true;
    SyntheticClip pan({ClipKind::Pan, 1920, 1088, 4, 2});
    EXPECT_EQ(DescribeCheck(CheckFrameSize(pan, 1088, 1920), o, "c", "c").lines.at(0),
              "c: not 1088x1920: rows line up better at width 1920 than at 1088; did you mean 1920x1088?");
    const ProbeAnswer right = DescribeCheck(CheckFrameSize(pan, 1920, 1088), o, "c", "c");
    EXPECT_EQ(right.status, 0);
    EXPECT_EQ(right.lines.at(0), "c: 1920x1088 yuv420p, 4 frames");
    SyntheticClip halves({ClipKind::IdenticalHalves, 1920, 1080, 4, 2});
    const ProbeAnswer neither = DescribeCheck(CheckFrameSize(halves, 1920, 1080), o, "c", "c");
    EXPECT_EQ(neither.status, 1);
    EXPECT_EQ(neither.lines.at(0).rfind("c: 1920x1080 fits its length (4 frames), but the picture neither bears out "
                                        "1920x1080 nor refutes it: ", 0),
              0u)
        << neither.lines.at(0);
}

}  // namespace
