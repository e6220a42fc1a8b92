// zarvo-host's frame sources, natively: the table of input formats and their
// probes, the YUV4MPEG2 reader and its packing, the test pattern, and the
// read-ahead rule the plug-in relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/host/temp_stream.h"
#include "tools/zarvo-host/input/pattern_source.h"
#include "tools/zarvo-host/input/input_format_table.h"
#include "tools/zarvo-host/input/y4m_source.h"
#include "tools/zarvo-host/input/pattern_frames.h"
#include "tools/zarvo-host/input/y4m_reader.h"
#include "tools/zarvo-host/input/yuy2_packing.h"

namespace {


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

// Rows go 8 pairs at a time, the pairs past a multiple of 8 one by one: 6, 3
// and 7 of them left over, and none.
TEST(Yuy2Packing, WideRowsMatchPairByPair) {
    for (int32_t width : {16, 28, 32, 38, 46}) {
        const int32_t height = 3, pairs = width / 2;
        std::vector<uint8_t> y(width * height), cb(pairs * height), cr(pairs * height);
        for (size_t i = 0; i < y.size(); ++i) y[i] = static_cast<uint8_t>(i * 7 + 1);
        for (size_t i = 0; i < cb.size(); ++i) {
            cb[i] = static_cast<uint8_t>(i * 11 + 3);
            cr[i] = static_cast<uint8_t>(i * 13 + 5);
        }
        std::vector<uint8_t> out(2 * width * height + 1, 0xEE);
        PackPlanar422ToYuy2(y.data(), cb.data(), cr.data(), width, height, out.data());
        for (int32_t row = 0; row < height; ++row) {
            for (int32_t m = 0; m < pairs; ++m) {
                const uint8_t* p = &out[(row * pairs + m) * 4];
                const uint8_t pair[] = {y[row * width + 2 * m], cb[row * pairs + m], y[row * width + 2 * m + 1],
                                        cr[row * pairs + m]};
                ASSERT_TRUE(std::equal(pair, pair + 4, p)) << "width " << width << " row " << row << " pair " << m;
            }
        }
        EXPECT_EQ(out.back(), 0xEE) << "width " << width << ": written past the frame";
    }
}

// Each routine of the pair against the plain one, across rows that end
// inside and past the SSE2 step of 8 pairs, with guard bytes after the row
// and sources that end where their memory ends.
TEST(Yuy2Packing, EveryRoutineMatchesThePlainOne) {
    const std::pair<const char*, PackRowCall> routines[] = {{"plain", kRowPackers.plain}, {"sse2", kRowPackers.sse2}};
    for (const auto& routine : routines) {
        if (routine.second == nullptr) continue;
        for (ptrdiff_t pairs = 0; pairs <= 41; ++pairs) {
            std::vector<uint8_t> y(2 * pairs), cb(pairs), cr(pairs);
            for (ptrdiff_t i = 0; i < 2 * pairs; ++i) y[i] = static_cast<uint8_t>(i * 7 + 1);
            for (ptrdiff_t i = 0; i < pairs; ++i) {
                cb[i] = static_cast<uint8_t>(i * 11 + 3);
                cr[i] = static_cast<uint8_t>(i * 13 + 5);
            }
            std::vector<uint8_t> expected(4 * pairs + 16, 0xEE), got(4 * pairs + 16, 0xEE);
            kRowPackers.plain(y.data(), cb.data(), cr.data(), pairs, expected.data());
            routine.second(y.data(), cb.data(), cr.data(), pairs, got.data());
            EXPECT_EQ(got, expected) << routine.first << ", " << pairs << " pairs";
            for (ptrdiff_t m = 0; m < pairs; ++m) {
                ASSERT_EQ(expected[4 * m + 1], cb[m]) << "the plain routine, pair " << m;
            }
            EXPECT_EQ(std::vector<uint8_t>(got.end() - 16, got.end()), std::vector<uint8_t>(16, 0xEE))
                << routine.first << " wrote past the row of " << pairs << " pairs";
        }
    }
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_NE(kRowPackers.sse2, nullptr) << "x86 builds carry the SSE2 routine";
#endif
}

// A YUV4MPEG2 reader opened on `bytes`, kept with the stream it reads.
struct OpenedReader {
    TempStream stream;
    Y4mReader reader;
    std::string error;
    bool ok;
    explicit OpenedReader(const std::string& bytes) : stream(bytes), ok(reader.Open(stream.get(), error)) {}
};

TEST(Y4mReader, ReadsFramesUntilTheEnd) {
    // 2x1 pixels: Y Y Cb Cr per frame.
    OpenedReader opened("YUV4MPEG2 W2 H1 F25:1 Ip C422 XYSCSS=422\nFRAME\n\x01\x02\x03\x04"
                      "FRAME Ixyz\n\x05\x06\x07\x08");
    Y4mReader& reader = opened.reader;
    std::string& error = opened.error;
    ASSERT_TRUE(opened.ok) << error;
    EXPECT_EQ(reader.width(), 2);
    EXPECT_EQ(reader.height(), 1);
    std::vector<uint8_t> frame;
    ASSERT_EQ(reader.ReadFrame(frame, error), Y4mReader::Frame) << error;
    EXPECT_EQ(frame, (std::vector<uint8_t>{1, 3, 2, 4}));
    ASSERT_EQ(reader.ReadFrame(frame, error), Y4mReader::Frame) << error;
    EXPECT_EQ(frame, (std::vector<uint8_t>{5, 7, 6, 8}));
    EXPECT_EQ(reader.ReadFrame(frame, error), Y4mReader::End);
}

TEST(Y4mReader, KeepsTheRateInterlacingAndAspect) {
    const std::pair<std::string, VideoFormat> cases[] = {
        {"YUV4MPEG2 W2 H2 F30000:1001 It A10:11 C422\n", {"30000:1001", "t", "10:11", "", "", ""}},
        // Read as numbers, written in lowest terms.
        // The rate in lowest terms; the aspect as the header gives it, as
        // ffmpeg keeps it.
        {"YUV4MPEG2 W2 H2 F060000:2002 Im A20:22 C422\n", {"30000:1001", "m", "20:22", "", "", ""}},
        // An aspect unknown, said or unsaid, stays unknown.
        {"YUV4MPEG2 W2 H2 C422 Ib\n", {"25:1", "b", "0:0", "", "", ""}},
        {"YUV4MPEG2 W2 H2 F0:0 A0:0 I? C422\n", {"25:1", "?", "0:0", "", "", ""}},
        // Not a value zarvo-host knows: the defaults.
        {"YUV4MPEG2 W2 H2 Fx:1 F+30:1 Ipp A1:0 C422\n", {"25:1", "p", "0:0", "", "", ""}},
    };
    for (const auto& c : cases) {
        OpenedReader opened(c.first);
        Y4mReader& reader = opened.reader;
        std::string& error = opened.error;
        ASSERT_TRUE(opened.ok) << c.first << error;
        EXPECT_EQ(reader.format().rate, c.second.rate) << c.first;
        EXPECT_EQ(reader.format().interlace, c.second.interlace) << c.first;
        EXPECT_EQ(reader.format().aspect, c.second.aspect) << c.first;
    }
}

// A 4:2:0 chroma row is handed for both rows of its pair; the output's tag
// is where the source's chroma sits (4:2:2 averaged over the pair: mpeg2).
TEST(Y4mReader, HandsEach420ChromaRowToBothRowsOfItsPair) {
    const std::pair<const char*, const char*> layouts[] = {
        {"", "420jpeg"}, {" C420jpeg", "420jpeg"}, {" C420mpeg2", "420mpeg2"},
        {" C420paldv", "420paldv"}, {" C420", "420"},
    };
    // 4x3: luma 12 bytes, chroma 2x2 (the odd last row has a chroma row of
    // its own), Cb 101.., Cr 201..
    const std::string frame = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c"
                              "\x65\x66\x67\x68\xc9\xca\xcb\xcc";
    for (const auto& layout : layouts) {
        OpenedReader opened(std::string("YUV4MPEG2 W4 H3") + layout.first + "\nFRAME\n" + frame);
        Y4mReader& reader = opened.reader;
        std::string& error = opened.error;
        ASSERT_TRUE(opened.ok) << layout.first << error;
        EXPECT_EQ(reader.format().chroma, layout.second);
        EXPECT_EQ(reader.format().source, layout.second);
        std::vector<uint8_t> yuy2;
        ASSERT_EQ(reader.ReadFrame(yuy2, error), Y4mReader::Frame) << error;
        EXPECT_EQ(yuy2, (std::vector<uint8_t>{1, 101, 2, 201, 3, 102, 4, 202,  //
                                              5, 101, 6, 201, 7, 102, 8, 202,  //
                                              9, 103, 10, 203, 11, 104, 12, 204}))
            << layout.first;
        EXPECT_EQ(reader.ReadFrame(yuy2, error), Y4mReader::End) << "the frame is 20 bytes, not more";
    }
    OpenedReader opened("YUV4MPEG2 W2 H1 C422\n");
    Y4mReader& reader = opened.reader;
    ASSERT_TRUE(opened.ok);
    EXPECT_EQ(reader.format().chroma, "420mpeg2");
}

TEST(Y4mReader, TakesSidesUpTo8192) {
    for (const char* header : {"YUV4MPEG2 W8192 H16 C422\n", "YUV4MPEG2 W16 H8192 C422\n"}) {
        OpenedReader opened(header);
        std::string& error = opened.error;
        EXPECT_TRUE(opened.ok) << header << error;
    }
}

// The range is the picture's, which the plug-in keeps: carried as the
// stream says it, and nothing where it says none or something else.
TEST(Y4mReader, KeepsTheColourRange) {
    const std::pair<const char*, const char*> cases[] = {
        {" XCOLORRANGE=FULL", "FULL"}, {" XYSCSS=420JPEG XCOLORRANGE=LIMITED", "LIMITED"}, {"", ""},
        {" XCOLORRANGE=full", ""},     {" XCOLORRANGE=", ""},
    };
    for (const auto& c : cases) {
        OpenedReader opened(std::string("YUV4MPEG2 W2 H2 F25:1 C420jpeg") + c.first + "\n");
        Y4mReader& reader = opened.reader;
        std::string& error = opened.error;
        ASSERT_TRUE(opened.ok) << error;
        EXPECT_EQ(reader.format().range, c.second) << c.first;
    }
}

TEST(Y4mReader, RefusesWhatItCannotHandOut) {
    const std::pair<std::string, std::string> cases[] = {
        {"RIFF....", "not a YUV4MPEG2 stream"},
        {"YUV4MPEG2 W16 H16 C444\n", "colour space C444: not a layout zarvo-host reads; zarvo-host reads 8-bit 4:2:0 "
                                      "(C420jpeg, C420mpeg2, C420paldv, C420) and 4:2:2 (C422); convert with ffmpeg "
                                      "-pix_fmt yuv420p"},
        {"YUV4MPEG2 W16 H16 C422p10\n", "C422p10: 10-bit 4:2:2; zarvo-host reads 8-bit"},
        {"YUV4MPEG2 W16 H16 C422p10\n", "convert with ffmpeg -pix_fmt yuv422p"},
        {"YUV4MPEG2 W16 H16 C420p12\n", "C420p12: 12-bit 4:2:0; zarvo-host reads 8-bit"},
        {"YUV4MPEG2 W16 H16 Cmono\n", "colour space Cmono: not a layout"},
        {"YUV4MPEG2 H16 C422\n", "no usable W and H"},
        {"YUV4MPEG2 W15 H16 C422\n", "width 15 is odd"},
        {"YUV4MPEG2 W15 H16 C420jpeg\n", "width 15 is odd"},
        {"YUV4MPEG2 W65536 H65536 C422\n", "larger than 8192x8192"},
        {"YUV4MPEG2 W8194 H16 C422\n", "larger than 8192x8192"},
        {"YUV4MPEG2 W16 H8193 C422\n", "larger than 8192x8192"},
        // 2^32 + 64 must not wrap to 64, nor a sign or junk be skipped.
        {"YUV4MPEG2 W4294967360 H16 C422\n", "field W4294967360 is not a frame size"},
        {"YUV4MPEG2 W64 H-16 C422\n", "field H-16 is not a frame size"},
        {"YUV4MPEG2 W64x H16 C422\n", "field W64x is not a frame size"},
        {"YUV4MPEG2 W64 H16 C422 X" + std::string(5000, 'a') + "\n", "header line longer than 4096 bytes"},
    };
    for (const auto& c : cases) {
        OpenedReader opened(c.first);
        Y4mReader& reader = opened.reader;
        std::string& error = opened.error;
        EXPECT_FALSE(opened.ok) << c.first;
        EXPECT_NE(error.find(c.second), std::string::npos) << error;
        // A layout refused says the -pix_fmt that converts it, and only then.
        const size_t convert = error.find("convert with ffmpeg -pix_fmt ");
        EXPECT_EQ(reader.convertTo(), convert == std::string::npos ? "" : error.substr(convert + 29)) << error;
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
        OpenedReader opened("YUV4MPEG2 W2 H1 C422\n" + c.first);
        Y4mReader& reader = opened.reader;
        std::string& error = opened.error;
        ASSERT_TRUE(opened.ok);
        std::vector<uint8_t> frame;
        EXPECT_EQ(reader.ReadFrame(frame, error), Y4mReader::Frame);
        EXPECT_EQ(reader.ReadFrame(frame, error), Y4mReader::Error);
        EXPECT_EQ(error, c.second);
    }
}

// Bars repaint only what moved: a frame drawn over earlier ones must come
// out as the same frame drawn by a fresh pattern.
// The 75% colour bars of 8-bit BT.601 video, left to right, over the top
// three quarters; black below, where the white box moves.
TEST(PatternFrames, BarsAreTheColoursTheyAreNamedFor) {
    const struct {
        const char* name;
        uint8_t y, cb, cr;
    } bars[] = {{"white", 180, 128, 128}, {"yellow", 162, 44, 142}, {"cyan", 131, 156, 44}, {"green", 112, 72, 58},
                {"magenta", 84, 184, 198}, {"red", 65, 100, 212}, {"blue", 35, 212, 114}};
    const int32_t w = 700, h = 480;
    PatternFrames pattern("bars", w, h);
    const uint8_t* frame = pattern.Frame(25);  // the box mid-way, the number top left
    auto pixel = [&](int32_t x, int32_t y) { return frame + 2 * (static_cast<ptrdiff_t>(y) * w + (x & ~1)); };
    for (int i = 0; i < 7; ++i) {
        const uint8_t* p = pixel(100 * i + 50, h / 2);
        EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{bars[i].y, bars[i].cb, bars[i].y, bars[i].cr}))
            << bars[i].name;
    }
    const uint8_t* black = pixel(10, h - 4);
    EXPECT_EQ((std::vector<int>{black[0], black[1], black[2], black[3]}), (std::vector<int>{16, 128, 16, 128}));
    const uint8_t* box = pixel(w / 2, h * 7 / 8);
    EXPECT_EQ((std::vector<int>{box[0], box[1], box[2], box[3]}), (std::vector<int>{235, 128, 235, 128}));
}

TEST(PatternFrames, FramesAreTheSameWhateverCameBefore) {
    const int32_t w = 96, h = 64;
    const size_t bytes = 2 * w * h;
    for (const char* name : {"bars", "noise"}) {
        PatternFrames reused(name, w, h);
        for (int32_t index : {0, 1, 2, 7, 49, 50, 123, 9999, 3}) {
            const uint8_t* drawn = reused.Frame(index);
            const std::vector<uint8_t> frame(drawn, drawn + bytes);
            PatternFrames fresh(name, w, h);
            const uint8_t* expected = fresh.Frame(index);
            EXPECT_TRUE(frame == std::vector<uint8_t>(expected, expected + bytes)) << name << " frame " << index;
        }
    }
}

// Narrow, tall and small frames clip the frame number's digits away, in
// part or whole; every frame must still draw, and match a fresh drawing.
TEST(PatternFrames, EverySizeDrawsEveryFrameNumber) {
    const std::pair<int32_t, int32_t> sizes[] = {{16, 160}, {32, 480},  {48, 1088}, {256, 4096},
                                                 {64, 480}, {16, 16},   {2, 2},     {2, 1088},
                                                 {8192, 16}, {720, 480}};
    for (const auto& size : sizes) {
        const int32_t w = size.first, h = size.second;
        const size_t bytes = 2 * static_cast<size_t>(w) * h;
        PatternFrames reused("bars", w, h);
        for (int32_t index = 0; index < 120; ++index) {
            const uint8_t* drawn = reused.Frame(index);
            if (index % 23 != 0 && index != 119) continue;
            const std::vector<uint8_t> frame(drawn, drawn + bytes);
            PatternFrames fresh("bars", w, h);
            const uint8_t* expected = fresh.Frame(index);
            EXPECT_TRUE(frame == std::vector<uint8_t>(expected, expected + bytes))
                << w << "x" << h << " frame " << index;
        }
        PatternFrames noise("noise", w, h);
        EXPECT_NE(noise.Frame(119), nullptr);
    }
}

TEST(PatternFrames, FramesMoveFromIndexToIndex) {
    const int32_t w = 64, h = 48;
    const size_t bytes = 2 * w * h;
    for (const char* name : {"bars", "noise"}) {
        PatternFrames pattern(name, w, h);
        const uint8_t* p = pattern.Frame(0);
        const std::vector<uint8_t> first(p, p + bytes);
        p = pattern.Frame(1);
        EXPECT_NE(first, std::vector<uint8_t>(p, p + bytes)) << name;
    }
}

// A 2x1 stream of `frames` frames, frame i all bytes i + 1.
std::string StreamOfFrames(int frames, const std::string& tail = "") {
    std::string s = "YUV4MPEG2 W2 H1 F25:1 C422\n";
    for (int i = 0; i < frames; ++i) s += "FRAME\n" + std::string(4, static_cast<char>(i + 1));
    return s + tail;
}

// The plug-in's side of the read-ahead rule: it reads frameCount before
// every frame and fetches frames in order until the count is reached.
struct Pulled {
    std::vector<int> frames;      // first byte of each frame fetched
    std::vector<int> countsSeen;  // frameCount before each fetch, and at the end
};

// `readAhead`: as the export does once each frame is written; without it,
// each frame is read when it is asked for.
Pulled PullAll(FrameSource& source, bool readAhead = true) {
    Pulled pulled;
    for (int32_t i = 0; i < source.frameCount(); ++i) {
        pulled.countsSeen.push_back(source.frameCount());
        const uint8_t* frame = source.Frame(i);
        if (frame == nullptr) break;
        pulled.frames.push_back(frame[0]);
        if (readAhead) source.ReadAhead();
    }
    pulled.countsSeen.push_back(source.frameCount());
    return pulled;
}

TEST(Y4mSource, FrameCountIsFramesHandedOutPlusOneWhileAnotherFollows) {
    struct Case {
        const char* name;
        int frames;
        int32_t limit;
        std::vector<int> handed;
        std::vector<int> counts;
    };
    const Case cases[] = {
        {"empty stream", 0, -1, {}, {0}},
        {"one frame", 1, -1, {1}, {1, 1}},
        {"three frames", 3, -1, {1, 2, 3}, {1, 2, 3, 3}},
        {"limit below the stream", 3, 2, {1, 2}, {1, 2, 2}},
        {"limit of zero", 3, 0, {}, {0}},
        {"limit past the stream", 2, 5, {1, 2}, {1, 2, 2}},
    };
    for (const Case& c : cases) {
        TempStream stream(StreamOfFrames(c.frames));
        FILE* f = stream.get();
        std::string error;
        std::unique_ptr<Y4mSource> source = Y4mSource::Open(f, -1, c.limit, error);
        ASSERT_NE(source, nullptr) << c.name << ": " << error;
        const Pulled pulled = PullAll(*source);
        EXPECT_EQ(pulled.frames, c.handed) << c.name;
        EXPECT_EQ(pulled.countsSeen, c.counts) << c.name;
        EXPECT_EQ(source->progress().error, "") << c.name;
    }
}

// A frame handed out is not followed by a read: the stream is read again
// only once that frame is written (ReadAhead), or the next is asked for, so
// that a frame that has arrived reaches OUTPUT before the wait for more.
TEST(Y4mSource, TheNextFrameIsReadOnlyAfterTheLastIsWritten) {
    const std::string bytes = StreamOfFrames(2);
    TempStream stream(bytes);
    std::string error;
    std::unique_ptr<Y4mSource> source = Y4mSource::Open(stream.get(), -1, -1, error);
    ASSERT_NE(source, nullptr) << error;
    const int64_t afterFirst = std::ftell(stream.get());
    ASSERT_NE(source->Frame(0), nullptr);
    EXPECT_EQ(std::ftell(stream.get()), afterFirst) << "handing out frame 0 read frame 1";
    EXPECT_EQ(source->frameCount(), 2) << "another may follow";
    source->ReadAhead();
    EXPECT_EQ(std::ftell(stream.get()), static_cast<long>(bytes.size()));
    source->ReadAhead();
    ASSERT_NE(source->Frame(1), nullptr);
    source->ReadAhead();
    EXPECT_EQ(source->frameCount(), 2);
    // Unasked, the next frame is read when it is fetched: the same frames.
    TempStream again(StreamOfFrames(3));
    std::unique_ptr<Y4mSource> unasked = Y4mSource::Open(again.get(), -1, -1, error);
    ASSERT_NE(unasked, nullptr) << error;
    EXPECT_EQ(PullAll(*unasked, false).frames, (std::vector<int>{1, 2, 3}));
}

TEST(Y4mSource, AnErrorMidStreamEndsTheCountAndIsKept) {
    TempStream stream(StreamOfFrames(2, "FRAME\n\x09"));
        FILE* f = stream.get();
    std::string error;
    std::unique_ptr<Y4mSource> source = Y4mSource::Open(f, -1, -1, error);
    ASSERT_NE(source, nullptr) << error;
    const Pulled pulled = PullAll(*source);
    EXPECT_EQ(pulled.frames, (std::vector<int>{1, 2}));
    EXPECT_EQ(pulled.countsSeen, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(source->progress().error, "input ends inside frame 2 (1 of 4 bytes)");
}

// The stream's own rate; --rate only where the header has none to give, and
// a field that is no rate never read as one.
TEST(Y4mSource, TheRateIsTheHeadersOrTheOneGivenWhereItSaysNone) {
    struct Case {
        const char* field;  // the header's F field, "" for none
        const char* given;  // --rate as N:D, "" for none
        const char* rate;   // the source's; nullptr: refused
        const char* error;  // the refusal, or else the note; "" for none
    };
    const Case cases[] = {
        {"F30000:1001", "", "30000:1001", ""},
        {"F50:2", "", "25:1", ""},
        {"F2147483647:1", "", "2147483647:1", ""},
        {"F30000:1001", "25:1", nullptr, "the YUV4MPEG2 header gives the rate (F30000:1001); --rate is for"},
        // A header that gives no rate is read at an unknown one, with a note.
        {"", "", "0:0", "the YUV4MPEG2 header has no F field: the rate is unknown; give it with --rate"},
        {"F0:0", "", "0:0", "the YUV4MPEG2 header says F0:0: the rate is unknown; give it with --rate"},
        {"F30000:0", "", "0:0", "the YUV4MPEG2 header field F30000:0 is not a frame rate: the rate is unknown"},
        {"F0:1", "", "0:0", "field F0:1 is not a frame rate"},
        {"F2147483648:1", "", "0:0", "field F2147483648:1 is not a frame rate"},
        {"F29.97", "", "0:0", "field F29.97 is not a frame rate"},
        {"", "24000:1001", "24000:1001", ""},
        {"F0:0", "30000:1001", "30000:1001", ""},
        {"F29.97", "30000:1001", "30000:1001", ""},
    };
    for (const Case& c : cases) {
        TempStream stream(std::string("YUV4MPEG2 W2 H1 ") + c.field + " C422\nFRAME\n\x01\x02\x03\x04");
        std::string error;
        const std::unique_ptr<Y4mSource> source = Y4mSource::Open(stream.get(), -1, -1, error, "", c.given);
        const std::string label = std::string(c.field) + " with '" + c.given + "'";
        if (c.rate == nullptr) {
            EXPECT_EQ(source, nullptr) << label;
            EXPECT_NE(error.find(c.error), std::string::npos) << label << ": " << error;
        } else {
            ASSERT_NE(source, nullptr) << label << ": " << error;
            EXPECT_EQ(source->shape().format.rate, c.rate) << label;
            const std::vector<std::string>& notes = source->shape().notes;
            if (*c.error == '\0') {
                EXPECT_TRUE(notes.empty()) << label;
            } else {
                ASSERT_EQ(notes.size(), 1u) << label;
                EXPECT_NE(notes[0].find(c.error), std::string::npos) << label << ": " << notes[0];
            }
        }
    }
}

TEST(Y4mSource, AFirstFrameCutShortIsRefusedAtOpen) {
    TempStream stream(StreamOfFrames(0, "FRAME\n\x09\x09"));
        FILE* f = stream.get();
    std::string error;
    EXPECT_EQ(Y4mSource::Open(f, -1, -1, error), nullptr);
    EXPECT_EQ(error, "input ends inside frame 0 (2 of 4 bytes)");
}

TEST(Y4mSource, HandsOutOnlyTheNextFrameInOrder) {
    TempStream stream(StreamOfFrames(3));
        FILE* f = stream.get();
    std::string error;
    std::unique_ptr<Y4mSource> source = Y4mSource::Open(f, -1, -1, error);
    ASSERT_NE(source, nullptr) << error;
    EXPECT_EQ(source->Frame(1), nullptr);
    ASSERT_NE(source->Frame(0), nullptr);
    EXPECT_EQ(source->Frame(0), nullptr);
}

TEST(Y4mSource, InputFractionFollowsTheBytesRead) {
    const std::string bytes = StreamOfFrames(3);
    TempStream stream(bytes);
        FILE* f = stream.get();
    std::string error;
    std::unique_ptr<Y4mSource> source = Y4mSource::Open(f, static_cast<int64_t>(bytes.size()), -1, error);
    ASSERT_NE(source, nullptr) << error;
    PullAll(*source);
    EXPECT_DOUBLE_EQ(source->progress().fraction, 1.0);
    TempStream again(bytes);
    EXPECT_LT(Y4mSource::Open(again.get(), -1, -1, error)->progress().fraction, 0) << "a pipe has no size";
}

// --frames is the total the progress counts against, unless the file holds
// fewer: then its bytes tell how far the export is.
TEST(Y4mSource, TheTotalIsWhatWillReallyBeExported) {
    const std::string bytes = StreamOfFrames(5);
    const int64_t size = static_cast<int64_t>(bytes.size());
    const struct {
        int32_t limit;
        int64_t streamBytes;
        int32_t total;
    } cases[] = {{-1, size, -1}, {-1, -1, -1}, {3, size, 3}, {5, size, 5}, {8, size, -1}, {8, -1, 8}, {0, size, 0}};
    for (const auto& c : cases) {
        TempStream stream(bytes);
        std::string error;
        std::unique_ptr<Y4mSource> source = Y4mSource::Open(stream.get(), c.streamBytes, c.limit, error);
        ASSERT_NE(source, nullptr) << error;
        EXPECT_EQ(source->shape().knownTotal, c.total) << "limit " << c.limit << ", size " << c.streamBytes;
    }
}

TEST(PatternSource, GivesExactlyItsCount) {
    PatternSource pattern("bars", 32, 16, 3);
    EXPECT_EQ(pattern.frameCount(), 3);
    EXPECT_EQ(pattern.shape().knownTotal, 3);
    EXPECT_NE(pattern.Frame(2), nullptr);
    EXPECT_EQ(pattern.Frame(3), nullptr);
    EXPECT_EQ(pattern.Frame(-1), nullptr);
}

// Each reader's probe takes its own inputs and no other: the pattern only
// without --input, YUV4MPEG2 by its first bytes whole.
TEST(ReaderTable, EachInputGoesToTheReaderWhoseProbeTakesIt) {
    struct Case {
        const char* input;  // --input; "" for none
        std::string bytes;
        int32_t width;      // of the source opened; 0: refused
        const char* error;
    };
    const std::string frame = "FRAME\n" + std::string(2 * 4 * 2, 'x');
    const Case cases[] = {
        {"", "", 64, ""},
        {"a.y4m", "YUV4MPEG2 W4 H2 F25:1 C422\n" + frame, 4, ""},
        {"-", "YUV4MPEG2 W6 H2 F25:1 C422\n" + std::string("FRAME\n") + std::string(24, 'x'), 6, ""},
        {"a.y4m", "RIFF....AVI LIST", 0, "not a YUV4MPEG2 stream (no 'YUV4MPEG2 ' header line); ffmpeg makes one"},
        {"a.y4m", "YUV4MPEG2", 0, "not a YUV4MPEG2 stream"},
        {"a.y4m", "YUV4MPEG W4 H2\n", 0, "not a YUV4MPEG2 stream"},
        // Nothing at all is said to be nothing, with what most often made it.
        {"a.y4m", "", 0, "empty: the file holds no bytes at all"},
        {"-", "", 0, "empty: the program before the pipe wrote nothing (ffmpeg's yuv4mpegpipe takes 8-bit 4:2:0 and "
                     "4:2:2 only: for a 10-bit or 4:4:4 clip, add -pix_fmt yuv420p after -i clip)"},
        {"-", "yuv4mpeg2 W4 H2 C422\n" + frame, 0, "not a YUV4MPEG2 stream (no 'YUV4MPEG2 ' header line)"},
    };
    for (const Case& c : cases) {
        HostOptions options;
        options.input = c.input;
        options.width = 64;
        options.height = 32;
        TempStream stream(c.bytes);
        std::string error, ffmpegArgs;
        const std::unique_ptr<FrameSource> source =
            OpenFrameSource(options, options.input.empty() ? nullptr : stream.get(), -1, error, &ffmpegArgs);
        EXPECT_EQ(source != nullptr ? source->width() : 0, c.width) << c.bytes.substr(0, 20) << ": " << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // What ffmpeg makes of a clip that is no stream zarvo-host reads.
        const bool noReader = error.find("not a YUV4MPEG2 stream") != std::string::npos;
        EXPECT_EQ(ffmpegArgs, noReader ? "-f yuv4mpegpipe" : "") << error;
    }
}

}  // namespace
