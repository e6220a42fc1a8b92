// The portable routine against hand-worked frames.
#include <gtest/gtest.h>

#include <vector>

#include "convert/frame_converters.h"
#include "tests/support/test_frames.h"

namespace {

std::vector<uint8_t> Convert(const std::vector<uint8_t>& packed, int32_t width, int32_t height) {
    std::vector<uint8_t> planar(static_cast<size_t>(PlanarFrameBytes(width, height)));
    ConvertYuy2ToPlanar(planar.data(), packed.data(), width, height);
    return planar;
}

struct ChromaPair {
    uint8_t upper, lower, mean;
};

class ChromaRounding : public testing::TestWithParam<ChromaPair> {};

TEST_P(ChromaRounding, HalvesRoundUp) {
    const ChromaPair p = GetParam();
    // One 2x2 block: Cb is the pair given, Cr the same pair reversed.
    const std::vector<uint8_t> packed = {10, p.upper, 11, p.lower,
                                         12, p.lower, 13, p.upper};
    const std::vector<uint8_t> planar = Convert(packed, 2, 2);
    EXPECT_EQ(planar, (std::vector<uint8_t>{10, 11, 12, 13, p.mean, p.mean}));
}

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
            uint8_t* pair = &packed[2 * width * y + 4 * m];
            pair[0] = static_cast<uint8_t>(10 * y + 2 * m);      // Y left
            pair[2] = static_cast<uint8_t>(10 * y + 2 * m + 1);  // Y right
            pair[1] = static_cast<uint8_t>(100 + 20 * y + 2 * m);  // Cb
            pair[3] = static_cast<uint8_t>(200 + 20 * y + 2 * m);  // Cr (wraps)
        }
    }
    const std::vector<uint8_t> planar = Convert(packed, width, height);
    ASSERT_EQ(planar.size(), 36u);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            EXPECT_EQ(planar[y * width + x], 10 * y + x) << "Y at row " << y << " column " << x;
        }
    }
    for (int k = 0; k < height / 2; ++k) {
        for (int m = 0; m < width / 2; ++m) {
            const int upper = 2 * k, lower = 2 * k + 1;
            const int cb = ((100 + 20 * upper + 2 * m) + (100 + 20 * lower + 2 * m) + 1) / 2;
            const int cr = (((200 + 20 * upper + 2 * m) & 255) +
                            ((200 + 20 * lower + 2 * m) & 255) + 1) / 2;
            EXPECT_EQ(planar[24 + 3 * k + m], cb) << "Cb " << k << "," << m;
            EXPECT_EQ(planar[30 + 3 * k + m], cr) << "Cr " << k << "," << m;
        }
    }
}

TEST(PortableConverter, FillsThe720x480PlanesExactly) {
    const int32_t width = 720, height = 480;
    // Distinct values per plane: Y 16, Cb 64, Cr 192.
    std::vector<uint8_t> packed(2 * width * height);
    for (size_t i = 0; i < packed.size(); i += 4) {
        packed[i] = 16;
        packed[i + 1] = 64;
        packed[i + 2] = 16;
        packed[i + 3] = 192;
    }
    EXPECT_EQ(PlanarFrameBytes(width, height), 518400);
    EXPECT_EQ(PlanarCbOffset(width, height), 345600);
    EXPECT_EQ(PlanarCrOffset(width, height), 345600 + 86400);

    GuardedDestination destination(518400, 0);
    ConvertYuy2ToPlanar(destination.data(), packed.data(), width, height);
    const std::vector<uint8_t> planar = destination.Frame();
    const auto begin = planar.begin();
    EXPECT_EQ(std::vector<uint8_t>(begin, begin + 345600), std::vector<uint8_t>(345600, 16));
    EXPECT_EQ(std::vector<uint8_t>(begin + 345600, begin + 432000), std::vector<uint8_t>(86400, 64));
    EXPECT_EQ(std::vector<uint8_t>(begin + 432000, planar.end()), std::vector<uint8_t>(86400, 192));
    EXPECT_EQ(destination.FirstChangedGuard(), -1);
}

TEST(PortableConverter, ZeroSizeWritesNothing) {
    const uint8_t source[4] = {1, 2, 3, 4};
    for (const auto& size : {std::pair<int32_t, int32_t>{0, 0}, {0, 16}, {16, 0}}) {
        GuardedDestination destination(0, 0);
        ConvertYuy2ToPlanar(destination.data(), source, size.first, size.second);
        EXPECT_EQ(destination.FirstChangedGuard(), -1) << size.first << "x" << size.second;
    }
}

}  // namespace
