// Every entry of FrameConverters against the portable reference.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <tuple>
#include <vector>

#include "convert/frame_converters.h"
#include "tests/support/test_frames.h"
#include "tests/support/x87_state.h"

namespace {

struct FrameSize {
    int32_t width, height;
};

// GoogleTest prints parameters through this operator, so a failing case shows 16x2 instead of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const FrameSize& s) {
    return out << s.width << "x" << s.height;
}

// Real sizes, and the smallest the block routine takes: one block a row,
// one or two row pairs.
const FrameSize kSizes[] = {{16, 16}, {32, 16},  {16, 32},   {48, 32},   {64, 48},
                            {16, 2},  {16, 4},   {32, 2},    {720, 480}, {1920, 1088}};

// Where the source starts past an aligned address: the host's frames come at
// any alignment.
const size_t kMisalignments[] = {0, 1, 2, 4};

// The first differing byte, named by plane, or "" when equal.
std::string FirstDifference(const std::vector<uint8_t>& expected,
                            const std::vector<uint8_t>& actual, FrameSize s) {
    // Only the length of expected bounds the loop, so actual must be at least as long.
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == actual[i]) continue;
        std::ostringstream out;
        const int64_t cb = PlanarCbOffset(s.width, s.height);
        const int64_t cr = PlanarCrOffset(s.width, s.height);
        // At 16x16 Cb starts at 256 and Cr at 320, so byte 300 is reported as Cb.
        const char* plane = static_cast<int64_t>(i) < cb ? "Y" : static_cast<int64_t>(i) < cr ? "Cb" : "Cr";
        // The conversion to int prints the sample as a number; a uint8_t would come out as a
        // character.
        out << "byte " << i << " (" << plane << "): expected " << int{expected[i]}
            << ", got " << int{actual[i]};
        return out.str();
    }
    return "";
}

// The parameter is a frame size together with the source's misalignment.
class ConverterTable : public testing::TestWithParam<std::tuple<FrameSize, size_t>> {};

TEST_P(ConverterTable, BlockRoutineMatchesPortableOnRandomFrames) {
    const FrameSize s = std::get<0>(GetParam());
    const size_t misalignment = std::get<1>(GetParam());
    const size_t packedBytes = static_cast<size_t>(PackedFrameBytes(s.width, s.height));
    const size_t planarBytes = static_cast<size_t>(PlanarFrameBytes(s.width, s.height));

    for (uint32_t round = 0; round < 3; ++round) {
        // Differs by size and round: 16x16 in round 1 adds 7919 + 512 to the base seed. The
        // misalignment is left out, so the same frames recur at each offset.
        const uint32_t seed = TestSeed() + round * 7919u + static_cast<uint32_t>(s.width * 31 + s.height);
        // Attaches the seed's note to any failure in this round, so that the frame can be made
        // again.
        SCOPED_TRACE(SeedNote(seed));
        // The source ends where its memory ends, so an over-read faults.
        EndGuardedBuffer source(packedBytes, misalignment);
        const std::vector<uint8_t> frame = RandomPackedFrame(s.width, s.height, seed);
        // Both routines read this one guarded copy, so they see the same bytes at the same
        // misalignment.
        std::memcpy(source.data(), frame.data(), packedBytes);

        GuardedDestination reference(planarBytes, 0x01);
        GuardedDestination block(planarBytes, 0x65);
        FrameConverters[0](reference.data(), source.data(), s.width, s.height);
        FrameConverters[1](block.data(), source.data(), s.width, s.height);

        // Comparing the description with "" makes a failure name one byte instead of dumping two
        // frames of up to 3133440 bytes.
        EXPECT_EQ(FirstDifference(reference.Frame(), block.Frame(), s), "");
        EXPECT_EQ(reference.FirstChangedCanary(), -1) << "portable wrote before the frame";
        EXPECT_EQ(block.FirstChangedCanary(), -1) << "block routine wrote before the frame";
    }
}

// Ten sizes at four misalignments make 40 cases.
INSTANTIATE_TEST_SUITE_P(Sizes, ConverterTable,
                         testing::Combine(testing::ValuesIn(kSizes), testing::ValuesIn(kMisalignments)),
                         [](const testing::TestParamInfo<std::tuple<FrameSize, size_t>>& info) {
                             const FrameSize s = std::get<0>(info.param);
                             // Gives names such as 16x2_at1. They must be unique within the suite
                             // and use only letters, digits and underscores.
                             return std::to_string(s.width) + "x" + std::to_string(s.height) +
                                    "_at" + std::to_string(std::get<1>(info.param));
                         });

// The parameter is an index into FrameConverters.
class EveryEntry : public testing::TestWithParam<int> {};

// The largest sums: no 16-bit lane or byte may overflow.
TEST_P(EveryEntry, KeepsAnAllWhiteFrameWhite) {
    // All samples are 255, so each chroma mean is (255 + 255 + 1) / 2 = 255. The sum of 511 no
    // longer fits a byte, so a routine that added in 8 bits would fail here.
    std::vector<uint8_t> source(2 * 48 * 32, 255);
    GuardedDestination destination(48 * 32 * 3 / 2, 0);
    FrameConverters[GetParam()](destination.data(), source.data(), 48, 32);
    EXPECT_EQ(destination.Frame(), std::vector<uint8_t>(48 * 32 * 3 / 2, 255));
    EXPECT_EQ(destination.FirstChangedCanary(), -1);
}

INSTANTIATE_TEST_SUITE_P(Entries, EveryEntry, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Portable") : std::string("Block");
                         });

// The comparison above would still pass with the entries swapped, as both give the same bytes. The
// order matters because HasMmx is the index: swapped, a processor without MMX would be sent to the
// MMX routine.
TEST(ConverterTableLayout, EntriesAreThePortableThenTheBlockRoutine) {
    EXPECT_EQ(FrameConverters[0], &ConvertYuy2ToPlanar);
    EXPECT_EQ(FrameConverters[1], &ConvertYuy2ToPlanarMmx);
}

// Tests the check itself: if X87TagWord could not see registers left in use, the next test would
// prove nothing.
TEST(X87StateCheck, SeesMmxLeftInUse) {
    DirtyMmxState();
    // The word is kept and the state emptied before the first expectation, so GoogleTest's own
    // code does not run with the registers still occupied.
    const uint16_t dirty = X87TagWord();
    EmptyMmxState();
    // Two tag bits per register, both set when it is empty, so 0xFFFF means that all eight are
    // free.
    EXPECT_NE(dirty, 0xFFFF);
    EXPECT_EQ(X87TagWord(), 0xFFFF);
}

TEST(BlockRoutine, LeavesTheFloatingPointRegistersEmpty) {
    const std::vector<uint8_t> source = RandomPackedFrame(64, 48, TestSeed());
    std::vector<uint8_t> destination(64 * 48 * 3 / 2);
    // Starting from empty registers ties anything found afterwards to the routine. An ASSERT,
    // because the rest would mean nothing otherwise.
    ASSERT_EQ(X87TagWord(), 0xFFFF);
    ConvertYuy2ToPlanarMmx(destination.data(), source.data(), 64, 48);
    EXPECT_EQ(X87TagWord(), 0xFFFF);
    // Also tries real x87 arithmetic, which goes wrong when MMX use leaves the registers marked as
    // occupied.
    EXPECT_TRUE(X87ArithmeticIsRight());
}

}  // namespace
