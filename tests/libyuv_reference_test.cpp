// Both converters against libyuv's YUY2ToI420, which averages chroma rows the
// same way: any difference is a fault of ours.
#include <gtest/gtest.h>
#include <libyuv/convert.h>
#include <libyuv/cpu_id.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "convert/frame_converters.h"
#include "tests/support/test_frames.h"

namespace {

// Lays libyuv's three planes out in one buffer, at the offsets the converters under test use, so
// that a single comparison covers luma and chroma. The strides are in bytes: at width 720 a packed
// row takes 1440, a luma row 720 and a chroma row 360.
std::vector<uint8_t> LibyuvI420(const uint8_t* packed, int32_t width, int32_t height) {
    std::vector<uint8_t> planar(static_cast<size_t>(PlanarFrameBytes(width, height)));
    uint8_t* y = planar.data();
    uint8_t* u = y + PlanarCbOffset(width, height);
    uint8_t* v = y + PlanarCrOffset(width, height);
    const int result = libyuv::YUY2ToI420(packed, 2 * width, y, width, u, width / 2, v,
                                          width / 2, width, height);
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(result, 0);
    return planar;
}

void ExpectBothMatchLibyuv(const uint8_t* packed, int32_t width, int32_t height) {
    const std::vector<uint8_t> expected = LibyuvI420(packed, width, height);
    for (int entry = 0; entry < 2; ++entry) {
        // Each converter starts on a buffer filled with its own value, 0x33 or 0x34, so a byte it
        // never writes shows up as a difference unless the expected byte happens to equal the
        // fill.
        std::vector<uint8_t> planar(expected.size(), static_cast<uint8_t>(0x33 + entry));
        FrameConverters[entry](planar.data(), packed, width, height);
        EXPECT_TRUE(planar == expected) << "converter " << entry << " at " << width << "x" << height;
    }
}

TEST(LibyuvReference, RandomFrames) {
    const std::pair<int32_t, int32_t> sizes[] = {{16, 16}, {48, 32}, {720, 480}, {1920, 1088}};
    for (const auto& size : sizes) {
        // The widths all differ, so each size gets its own seed; the trace prints it, for a
        // failing frame to be made again.
        const uint32_t seed = TestSeed() + static_cast<uint32_t>(size.first);
        SCOPED_TRACE(SeedNote(seed));
        const std::vector<uint8_t> packed = RandomPackedFrame(size.first, size.second, seed);
        ExpectBothMatchLibyuv(packed.data(), size.first, size.second);
    }
}

// Without libyuv's SIMD its C rows are the reference, which must agree too.
TEST(LibyuvReference, RandomFramesAgainstLibyuvPlainC) {
    libyuv::MaskCpuFlags(1);
    const uint32_t seed = TestSeed();
    SCOPED_TRACE(SeedNote(seed));
    const std::vector<uint8_t> packed = RandomPackedFrame(720, 480, seed);
    ExpectBothMatchLibyuv(packed.data(), 720, 480);
    // The mask holds for the whole process, so it is lifted again for the tests that run after
    // this one.
    libyuv::MaskCpuFlags(-1);
}

// Frames ffmpeg renders from its test sources: smooth gradients and flat
// areas that random bytes never give.
TEST(LibyuvReference, FfmpegTestSources) {
    const char* dirName = std::getenv("ZARVO_FFMPEG_FRAMES");
    ASSERT_NE(dirName, nullptr) << "ZARVO_FFMPEG_FRAMES names the folder of rendered frames";
    DIR* dir = opendir(dirName);
    ASSERT_NE(dir, nullptr) << dirName;
    int files = 0;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        int32_t width = 0, height = 0;
        // The size follows the last underscore, so the rest of a name may hold underscores too:
        // "test_src_720x480.yuy2" gives 720 and 480. Entries such as "." and ".." have none and
        // are skipped.
        const size_t underscore = name.rfind('_');
        if (underscore == std::string::npos ||
            std::sscanf(name.c_str() + underscore + 1, "%dx%d.yuy2", &width, &height) != 2) {
            continue;
        }
        SCOPED_TRACE(name);
        std::ifstream in(std::string(dirName) + "/" + name, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        const size_t frameBytes = static_cast<size_t>(PackedFrameBytes(width, height));
        // Zero bytes would pass the remainder check below and then compare nothing.
        ASSERT_GT(bytes.size(), 0u);
        ASSERT_EQ(bytes.size() % frameBytes, 0u);
        for (size_t offset = 0; offset < bytes.size(); offset += frameBytes) {
            ExpectBothMatchLibyuv(bytes.data() + offset, width, height);
        }
        ++files;
    }
    closedir(dir);
    // Without this count, a folder with missing or misnamed files would pass.
    EXPECT_EQ(files, 3);
}

}  // namespace
