// zarvo-host's frame sources and progress line, as plain code.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/zarvo-host/progress_meter.h"
#include "tools/zarvo-host/test_pattern.h"
#include "tools/zarvo-host/y4m_reader.h"

namespace {

// A stream holding `bytes`, read from the start.
FILE* StreamOf(const std::string& bytes) {
    FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

TEST(Yuy2Packing, InterleavesLumaWithTheSharedChroma) {
    // 4x2 pixels: two pairs per row.
    const uint8_t y[] = {1, 2, 3, 4, 5, 6, 7, 8};
    const uint8_t cb[] = {10, 11, 12, 13};
    const uint8_t cr[] = {20, 21, 22, 23};
    uint8_t out[16];
    PackPlanar422ToYuy2(y, cb, cr, 4, 2, out);
    const uint8_t expected[] = {1, 10, 2, 20, 3, 11, 4, 21, 5, 12, 6, 22, 7, 13, 8, 23};
    EXPECT_EQ(std::vector<uint8_t>(out, out + 16), std::vector<uint8_t>(expected, expected + 16));
}

TEST(Y4mReader, ReadsFramesUntilTheEnd) {
    // 2x1 pixels: Y Y Cb Cr per frame.
    FILE* f = StreamOf("YUV4MPEG2 W2 H1 F25:1 Ip C422 XYSCSS=422\nFRAME\n\x01\x02\x03\x04"
                       "FRAME Ixyz\n\x05\x06\x07\x08");
    Y4mReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(f, error)) << error;
    EXPECT_EQ(reader.width(), 2);
    EXPECT_EQ(reader.height(), 1);
    std::vector<uint8_t> frame;
    ASSERT_EQ(reader.ReadFrame(frame, error), Y4mReader::Frame) << error;
    EXPECT_EQ(frame, (std::vector<uint8_t>{1, 3, 2, 4}));
    ASSERT_EQ(reader.ReadFrame(frame, error), Y4mReader::Frame) << error;
    EXPECT_EQ(frame, (std::vector<uint8_t>{5, 7, 6, 8}));
    EXPECT_EQ(reader.ReadFrame(frame, error), Y4mReader::End);
    std::fclose(f);
}

TEST(Y4mReader, RefusesWhatItCannotHandOut) {
    const std::pair<std::string, std::string> cases[] = {
        {"RIFF....", "not a YUV4MPEG2 stream"},
        {"YUV4MPEG2 W16 H16\n", "colour space C420jpeg"},  // no C field: 4:2:0
        {"YUV4MPEG2 W16 H16 C444\n", "colour space C444"},
        {"YUV4MPEG2 W16 H16 C422p10\n", "colour space C422p10"},
        {"YUV4MPEG2 H16 C422\n", "no usable W and H"},
        {"YUV4MPEG2 W15 H16 C422\n", "width 15 is odd"},
        {"YUV4MPEG2 W65536 H65536 C422\n", "larger than 8192x8192"},
        // 2^32 + 64 must not wrap to 64, nor a sign or junk be skipped.
        {"YUV4MPEG2 W4294967360 H16 C422\n", "field W4294967360 is not a frame size"},
        {"YUV4MPEG2 W64 H-16 C422\n", "field H-16 is not a frame size"},
        {"YUV4MPEG2 W64x H16 C422\n", "field W64x is not a frame size"},
        {"YUV4MPEG2 W64 H16 C422 X" + std::string(5000, 'a') + "\n", "header line longer than 4096 bytes"},
    };
    for (const auto& c : cases) {
        FILE* f = StreamOf(c.first);
        Y4mReader reader;
        std::string error;
        EXPECT_FALSE(reader.Open(f, error)) << c.first;
        EXPECT_NE(error.find(c.second), std::string::npos) << error;
        std::fclose(f);
    }
}

TEST(Y4mReader, ReportsATruncatedOrUnframedFrame) {
    const std::pair<std::string, std::string> cases[] = {
        {"FRAME\n\x01\x02\x03\x04" "FRAME\n\x05\x06", "input ends inside frame 1 (2 of 4 bytes)"},
        {"FRAME\n\x01\x02\x03\x04" "JUNK\n", "frame 1 has no FRAME header"},
        {"FRAME\n\x01\x02\x03\x04" "FRAME X" + std::string(5000, 'a') + "\n",
         "FRAME line of frame 1 longer than 4096 bytes"},
    };
    for (const auto& c : cases) {
        FILE* f = StreamOf("YUV4MPEG2 W2 H1 C422\n" + c.first);
        Y4mReader reader;
        std::string error;
        ASSERT_TRUE(reader.Open(f, error));
        std::vector<uint8_t> frame;
        EXPECT_EQ(reader.ReadFrame(frame, error), Y4mReader::Frame);
        EXPECT_EQ(reader.ReadFrame(frame, error), Y4mReader::Error);
        EXPECT_EQ(error, c.second);
        std::fclose(f);
    }
}

// Bars repaint only what moved: a frame drawn over earlier ones must come
// out as the same frame drawn by a fresh pattern.
TEST(TestPattern, FramesAreTheSameWhateverCameBefore) {
    const int32_t w = 96, h = 64;
    const size_t bytes = 2 * w * h;
    for (const char* name : {"bars", "noise"}) {
        TestPattern reused(name, w, h);
        for (int32_t index : {0, 1, 2, 7, 49, 50, 123, 9999, 3}) {
            const uint8_t* drawn = reused.Frame(index);
            const std::vector<uint8_t> frame(drawn, drawn + bytes);
            TestPattern fresh(name, w, h);
            const uint8_t* expected = fresh.Frame(index);
            EXPECT_TRUE(frame == std::vector<uint8_t>(expected, expected + bytes)) << name << " frame " << index;
        }
    }
}

TEST(TestPattern, FramesMoveFromIndexToIndex) {
    const int32_t w = 64, h = 48;
    const size_t bytes = 2 * w * h;
    for (const char* name : {"bars", "noise"}) {
        TestPattern pattern(name, w, h);
        const uint8_t* p = pattern.Frame(0);
        const std::vector<uint8_t> first(p, p + bytes);
        p = pattern.Frame(1);
        EXPECT_NE(first, std::vector<uint8_t>(p, p + bytes)) << name;
    }
}

TEST(ProgressLine, ShowsFramesPercentRateAndTimeLeft) {
    EXPECT_EQ(ProgressMeter::Line(150, 300, -1, 3.0),
              "[###############---------------] 150/300  50%  50.0 fps  0:03 left");
    // A stream of unknown length, with and without an estimate from its size.
    EXPECT_EQ(ProgressMeter::Line(40, -1, -1, 2.0), "40 frames  20.0 fps");
    EXPECT_EQ(ProgressMeter::Line(40, -1, 0.25, 2.0),
              "[#######-----------------------] 40 frames  25%  20.0 fps  0:06 left");
}

}  // namespace
