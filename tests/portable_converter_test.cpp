// The portable routine against hand-worked frames.
#include <gtest/gtest.h>

#include <vector>

#include "convert/frame_converters.h"
#include "tests/support/test_frames.h"

namespace {

// Runs the portable routine on small hand-made frames and compares the whole planar result, then
// on a 720x480 frame and on empty ones inside a guarded buffer that shows writes outside the
// frame. The layout functions are also checked alone, at sizes too large to allocate here. Convert
// serves the small frames: it sizes the buffer with PlanarFrameBytes, so a wrong size there shows
// as a wrong vector length. Packed input is Y, Cb, Y, Cr for two pixels; output is all Y, then Cb,
// then Cr, with one chroma sample per 2x2 block.
std::vector<uint8_t> Convert(const std::vector<uint8_t>& packed, int32_t width, int32_t height) {
    std::vector<uint8_t> planar(static_cast<size_t>(PlanarFrameBytes(width, height)));
    ConvertYuy2ToPlanar(planar.data(), packed.data(), width, height);
    return planar;
}

struct ChromaPair {
    uint8_t upper, lower, mean;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ChromaPair. int{} makes the bytes print as numbers, not characters.
void PrintTo(const ChromaPair& p, std::ostream* out) {
    *out << "mean of " << int{p.upper} << " and " << int{p.lower} << " is " << int{p.mean};
}

class ChromaRounding : public testing::TestWithParam<ChromaPair> {};

// Reversing the pair for Cr tests both orders at once: a mean that rounds towards one row would
// give two different chroma bytes.
TEST_P(ChromaRounding, HalvesRoundUp) {
    const ChromaPair p = GetParam();
    // One 2x2 block: Cb is the pair given, Cr the same pair reversed.
    const std::vector<uint8_t> packed = {10, p.upper, 11, p.lower,
                                         12, p.lower, 13, p.upper};
    const std::vector<uint8_t> planar = Convert(packed, 2, 2);
    EXPECT_EQ(planar, (std::vector<uint8_t>{10, 11, 12, 13, p.mean, p.mean}));
}

// Odd sums show the rounding: 100 and 101 give (201 + 1) / 2 = 101. The pair 255 and 255 sums to
// 510, so a sum kept in 8 bits would fail.
INSTANTIATE_TEST_SUITE_P(Pairs, ChromaRounding,
                         testing::Values(ChromaPair{0, 1, 1}, ChromaPair{100, 101, 101},
                                         ChromaPair{100, 102, 101}, ChromaPair{254, 255, 255},
                                         ChromaPair{0, 0, 0}, ChromaPair{255, 255, 255},
                                         ChromaPair{0, 255, 128}));

// Every sample is numbered from its position, so a misplaced one shows.
TEST(PortableConverter, EveryPlaneHoldsItsSamplesInPlace) {
    const int32_t width = 6, height = 4;
    std::vector<uint8_t> packed(2 * width * height);
    for (int y = 0; y < height; ++y) {
        for (int m = 0; m < width / 2; ++m) {
            // A row takes 2 * 6 = 12 bytes and a pair 4, so row 1, pair 2 starts at byte 20.
            uint8_t* pair = &packed[2 * width * y + 4 * m];
            pair[0] = static_cast<uint8_t>(10 * y + 2 * m);      // Y left
            pair[2] = static_cast<uint8_t>(10 * y + 2 * m + 1);  // Y right
            pair[1] = static_cast<uint8_t>(100 + 20 * y + 2 * m);  // Cb
            pair[3] = static_cast<uint8_t>(200 + 20 * y + 2 * m);  // Cr (wraps)
        }
    }
    const std::vector<uint8_t> planar = Convert(packed, width, height);
    // 24 Y, 6 Cb and 6 Cr bytes. This must stop the test on failure, since the checks below index
    // up to byte 35.
    ASSERT_EQ(planar.size(), 36u);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            EXPECT_EQ(planar[y * width + x], 10 * y + x) << "Y at row " << y << " column " << x;
        }
    }
    // Worked by hand: Cb of rows 0 and 1 is 100 + 2m and 120 + 2m, of rows 2
    // and 3 140 + 2m and 160 + 2m; Cr of rows 2 and 3 wraps past 255, to
    // 240 + 2m and 4 + 2m.
    EXPECT_EQ(std::vector<uint8_t>(planar.begin() + 24, planar.begin() + 30),
              (std::vector<uint8_t>{110, 112, 114, 150, 152, 154}))
        << "Cb";
    // Cr starts at 24 + 6 = 30. Its second row averages the wrapped bytes: (240 + 4) / 2 = 122.
    EXPECT_EQ(std::vector<uint8_t>(planar.begin() + 30, planar.end()),
              (std::vector<uint8_t>{210, 212, 214, 122, 124, 126}))
        << "Cr";
}

TEST(PortableConverter, FillsThe720x480PlanesExactly) {
    const int32_t width = 720, height = 480;
    // Distinct values per plane: Y 16, Cb 64, Cr 192.
    std::vector<uint8_t> packed(2 * width * height);
    // Both rows of each block hold the same chroma, so averaging leaves 64 and 192 unchanged and
    // any other value means a misplaced sample.
    for (size_t i = 0; i < packed.size(); i += 4) {
        packed[i] = 16;
        packed[i + 1] = 64;
        packed[i + 2] = 16;
        packed[i + 3] = 192;
    }
    // The size is written out, 720 * 480 * 3 / 2, so it doesn't depend on PlanarFrameBytes.
    GuardedDestination destination(518400, 0);
    ConvertYuy2ToPlanar(destination.data(), packed.data(), width, height);
    const std::vector<uint8_t> planar = destination.Frame();
    const auto begin = planar.begin();
    EXPECT_EQ(std::vector<uint8_t>(begin, begin + 345600), std::vector<uint8_t>(345600, 16));
    EXPECT_EQ(std::vector<uint8_t>(begin + 345600, begin + 432000), std::vector<uint8_t>(86400, 64));
    // Running to end() also checks that exactly 360 * 240 = 86400 bytes remain for Cr.
    EXPECT_EQ(std::vector<uint8_t>(begin + 432000, planar.end()), std::vector<uint8_t>(86400, 192));
    EXPECT_EQ(destination.FirstChangedCanary(), -1);
}

// Worked by hand at sizes whose products pass what 32 bits count: signed
// (5 * 32768 * 16384 / 4) and unsigned (65536 * 65534 * 5 / 4).
TEST(FrameLayout, HoldsPastWhat32BitsCount) {
    struct Case {
        int32_t width, height;
        int64_t packed, planar, cb, cr;
    };
    const Case cases[] = {
        {720, 480, 691200, 518400, 345600, 432000},
        {32768, 16384, 1073741824, 805306368, 536870912, 671088640},
        {65536, 65534, 8589672448, 6442254336, 4294836224, 5368545280},
        {65520, 65520, 8585740800, 6439305600, 4292870400, 5366088000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PackedFrameBytes(c.width, c.height), c.packed) << c.width << "x" << c.height;
        EXPECT_EQ(PlanarFrameBytes(c.width, c.height), c.planar) << c.width << "x" << c.height;
        EXPECT_EQ(PlanarCbOffset(c.width, c.height), c.cb) << c.width << "x" << c.height;
        EXPECT_EQ(PlanarCrOffset(c.width, c.height), c.cr) << c.width << "x" << c.height;
    }
}

TEST(PortableConverter, ZeroSizeWritesNothing) {
    const uint8_t source[4] = {1, 2, 3, 4};
    // The first entry spells out its type so the list's element type can be deduced. Each
    // dimension is also zero alone, to catch a loop that tests only the other.
    for (const auto& size : {std::pair<int32_t, int32_t>{0, 0}, {0, 16}, {16, 0}}) {
        GuardedDestination destination(0, 0);
        ConvertYuy2ToPlanar(destination.data(), source, size.first, size.second);
        EXPECT_EQ(destination.FirstChangedCanary(), -1) << size.first << "x" << size.second;
    }
}

}  // namespace
