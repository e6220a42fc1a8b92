// zarvo-host's frame sources and progress line, as plain code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/zarvo-host/descriptor_paths.h"
#include "tools/zarvo-host/windows_names.h"
#include "tools/zarvo-host/export_report.h"
#include "tools/zarvo-host/frame_source.h"
#include "tools/zarvo-host/host_options.h"
#include "tools/zarvo-host/progress_meter.h"
#include "tools/zarvo-host/test_pattern.h"
#include "tools/zarvo-host/unix_locale.h"
#include "tools/zarvo-host/unix_status.h"
#include "tools/zarvo-host/y4m_reader.h"

#include <map>

#ifdef __linux__
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

// A stream holding `bytes`, read from the start.
FILE* StreamOf(const std::string& bytes) {
    // The file disappears when the caller closes the stream. The rewind is needed both to read
    // from the first byte and because C demands a repositioning or flush between writing and
    // reading one stream.
    FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

// Two neighbouring pixels share one Cb and one Cr, packed as Y Cb Y Cr. The first pair has luma 1
// and 2 with chroma 10 and 20, giving 1, 10, 2, 20. The second row starts at luma 5 with chroma 12
// and 22, which shows that chroma is not shared between rows.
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
        // The widths make 8, 14, 16, 19 and 23 pairs per row, so 0, 6, 0, 3 and 7 pairs are left
        // after the groups of 8. Three rows show that the next row starts at the right place after
        // a leftover.
        const int32_t height = 3, pairs = width / 2;
        std::vector<uint8_t> y(width * height), cb(pairs * height), cr(pairs * height);
        // An odd factor repeats a byte value only after 256 steps. The largest plane here has 46 *
        // 3 = 138 bytes, so no value occurs twice within a plane and a byte taken from the wrong
        // place shows up.
        for (size_t i = 0; i < y.size(); ++i) y[i] = static_cast<uint8_t>(i * 7 + 1);
        for (size_t i = 0; i < cb.size(); ++i) {
            cb[i] = static_cast<uint8_t>(i * 11 + 3);
            cr[i] = static_cast<uint8_t>(i * 13 + 5);
        }
        // One byte more than the frame needs; it must still hold 0xEE after packing.
        std::vector<uint8_t> out(2 * width * height + 1, 0xEE);
        PackPlanar422ToYuy2(y.data(), cb.data(), cr.data(), width, height, out.data());
        for (int32_t row = 0; row < height; ++row) {
            for (int32_t m = 0; m < pairs; ++m) {
                // A pair takes 4 bytes and rows follow without padding: at width 28, pair 2 of row
                // 1 starts at (14 + 2) * 4 = 64.
                const uint8_t* p = &out[(row * pairs + m) * 4];
                const uint8_t pair[] = {y[row * width + 2 * m], cb[row * pairs + m], y[row * width + 2 * m + 1],
                                        cr[row * pairs + m]};
                ASSERT_TRUE(std::equal(pair, pair + 4, p)) << "width " << width << " row " << row << " pair " << m;
            }
        }
        EXPECT_EQ(out.back(), 0xEE) << "width " << width << ": written past the frame";
    }
}

// The stream holds planes and ReadFrame hands out packed pairs, so 1, 2, 3, 4 comes out as 1, 3,
// 2, 4. The second FRAME line carries a parameter that must be passed over. The literal is split
// before FRAME because F is a hex digit: "\x04FRAME" would be read as one longer escape.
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
    // Input that stops exactly between two frames is a normal End; stopping inside one is an
    // Error.
    EXPECT_EQ(reader.ReadFrame(frame, error), Y4mReader::End);
    std::fclose(f);
}

// Open judges the header alone, so no frame needs to follow. The other side is kept small, which
// tests the limit on one side at a time.
TEST(Y4mReader, TakesSidesUpTo8192) {
    for (const char* header : {"YUV4MPEG2 W8192 H16 C422\n", "YUV4MPEG2 W16 H8192 C422\n"}) {
        FILE* f = StreamOf(header);
        Y4mReader reader;
        std::string error;
        EXPECT_TRUE(reader.Open(f, error)) << header << error;
        std::fclose(f);
    }
}

TEST(Y4mReader, RefusesWhatItCannotHandOut) {
    // Pairs of a header and a text the error must contain. 65536 * 65536 is 2^32, which would wrap
    // to 0 in 32 bits, so a check on the product alone could miss it. The width over the limit is
    // 8194 and not 8193, since an odd width is refused for a reason of its own.
    const std::pair<std::string, std::string> cases[] = {
        {"RIFF....", "not a YUV4MPEG2 stream"},
        {"YUV4MPEG2 W16 H16\n", "colour space C420jpeg"},  // no C field: 4:2:0
        {"YUV4MPEG2 W16 H16 C444\n", "colour space C444"},
        {"YUV4MPEG2 W16 H16 C422p10\n", "colour space C422p10"},
        {"YUV4MPEG2 H16 C422\n", "no usable W and H"},
        {"YUV4MPEG2 W15 H16 C422\n", "width 15 is odd"},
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
        FILE* f = StreamOf(c.first);
        Y4mReader reader;
        std::string error;
        EXPECT_FALSE(reader.Open(f, error)) << c.first;
        EXPECT_NE(error.find(c.second), std::string::npos) << error;
        std::fclose(f);
    }
}

TEST(Y4mReader, ReportsATruncatedOrUnframedFrame) {
    // The streams begin with one whole 4-byte frame, so the fault lies in frame 1, counting from
    // 0. The first read must still succeed: a fault further on does not spoil a frame already
    // complete.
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
        // Compared whole, unlike the header errors, because the frame number and byte counts are
        // part of what is tested.
        EXPECT_EQ(error, c.second);
        std::fclose(f);
    }
}

// Bars repaint only what moved: a frame drawn over earlier ones must come
// out as the same frame drawn by a fresh pattern.
TEST(TestPattern, FramesAreTheSameWhateverCameBefore) {
    const int32_t w = 96, h = 64;
    // Packed 4:2:2 takes 2 bytes per pixel: 2 * 96 * 64 = 12288.
    const size_t bytes = 2 * w * h;
    for (const char* name : {"bars", "noise"}) {
        TestPattern reused(name, w, h);
        // The order mixes single steps, repeated digits, long jumps and a step back. Going from
        // 9999 to 3 leaves the most old digits to be painted over.
        for (int32_t index : {0, 1, 2, 7, 49, 50, 123, 9999, 3}) {
            const uint8_t* drawn = reused.Frame(index);
            const std::vector<uint8_t> frame(drawn, drawn + bytes);
            TestPattern fresh(name, w, h);
            const uint8_t* expected = fresh.Frame(index);
            // Comparing inside EXPECT_TRUE keeps a failure from printing thousands of bytes, as
            // EXPECT_EQ on the vectors would.
            EXPECT_TRUE(frame == std::vector<uint8_t>(expected, expected + bytes)) << name << " frame " << index;
        }
    }
}

// Narrow, tall and small frames clip the frame number's digits away, in
// part or whole; every frame must still draw, and match a fresh drawing.
TEST(TestPattern, EverySizeDrawsEveryFrameNumber) {
    const std::pair<int32_t, int32_t> sizes[] = {{16, 160}, {32, 480},  {48, 1088}, {256, 4096},
                                                 {64, 480}, {16, 16},   {2, 2},     {2, 1088},
                                                 {8192, 16}, {720, 480}};
    for (const auto& size : sizes) {
        const int32_t w = size.first, h = size.second;
        const size_t bytes = 2 * static_cast<size_t>(w) * h;
        TestPattern reused("bars", w, h);
        // The reused pattern draws all 120 frames in order, but the costly comparison with a fresh
        // drawing is made for 0, 23, 46, 69, 92, 115 and 119. An error left behind by a skipped
        // frame can still show in a later compared one.
        for (int32_t index = 0; index < 120; ++index) {
            const uint8_t* drawn = reused.Frame(index);
            if (index % 23 != 0 && index != 119) continue;
            const std::vector<uint8_t> frame(drawn, drawn + bytes);
            TestPattern fresh("bars", w, h);
            const uint8_t* expected = fresh.Frame(index);
            EXPECT_TRUE(frame == std::vector<uint8_t>(expected, expected + bytes))
                << w << "x" << h << " frame " << index;
        }
        // For noise this test asks only that a late frame can be drawn at this size; its content
        // is compared in the test above.
        TestPattern noise("noise", w, h);
        EXPECT_NE(noise.Frame(119), nullptr);
    }
}

TEST(TestPattern, FramesMoveFromIndexToIndex) {
    const int32_t w = 64, h = 48;
    const size_t bytes = 2 * w * h;
    for (const char* name : {"bars", "noise"}) {
        TestPattern pattern(name, w, h);
        const uint8_t* p = pattern.Frame(0);
        // Copied before the next Frame call, which may draw over the same memory. Comparing the
        // two pointers' bytes afterwards could compare a frame with itself.
        const std::vector<uint8_t> first(p, p + bytes);
        p = pattern.Frame(1);
        EXPECT_NE(first, std::vector<uint8_t>(p, p + bytes)) << name;
    }
}

// A 2x1 stream of `frames` frames, frame i all bytes i + 1.
std::string StreamOfFrames(int frames, const std::string& tail = "") {
    // A frame is 4 bytes of one value, so its first byte tells which frame it is even after
    // packing: frame 2 is all 3s. tail is added unchanged, to give a stream a broken end.
    std::string s = "YUV4MPEG2 W2 H1 C422\n";
    for (int i = 0; i < frames; ++i) s += "FRAME\n" + std::string(4, static_cast<char>(i + 1));
    return s + tail;
}

// The plug-in's side of the read-ahead rule: it reads frameCount before
// every frame and fetches frames in order until the count is reached.
struct Pulled {
    // Unless a fetch returned null, countsSeen has one entry more than frames, the count after the
    // last fetch.
    std::vector<int> frames;      // first byte of each frame fetched
    std::vector<int> countsSeen;  // frameCount before each fetch, and at the end
};

// The loop asks for frameCount again at each turn because a stream's count grows while it is read;
// a count saved up front would end the export after the first frame. A null frame ends the pull
// early, without an entry in frames.
Pulled PullAll(FrameSource& source) {
    Pulled pulled;
    for (int32_t i = 0; i < source.frameCount(); ++i) {
        pulled.countsSeen.push_back(source.frameCount());
        const uint8_t* frame = source.Frame(i);
        if (frame == nullptr) break;
        pulled.frames.push_back(frame[0]);
    }
    pulled.countsSeen.push_back(source.frameCount());
    return pulled;
}

TEST(StreamFrames, FrameCountIsFramesHandedOutPlusOneWhileAnotherFollows) {
    struct Case {
        const char* name;
        int frames;
        int32_t limit;
        std::vector<int> handed;
        std::vector<int> counts;
    };
    // A limit of -1 means none. With three frames the count is 1 before frame 0, then 2, then 3,
    // and it stays 3 once nothing follows, which ends the plug-in's loop. A limit of 2 holds it at
    // 2 although the stream goes on, and a limit past the end adds no frames. An empty stream
    // opens normally with a count of 0.
    const Case cases[] = {
        {"empty stream", 0, -1, {}, {0}},
        {"one frame", 1, -1, {1}, {1, 1}},
        {"three frames", 3, -1, {1, 2, 3}, {1, 2, 3, 3}},
        {"limit below the stream", 3, 2, {1, 2}, {1, 2, 2}},
        {"limit of zero", 3, 0, {}, {0}},
        {"limit past the stream", 2, 5, {1, 2}, {1, 2, 2}},
    };
    for (const Case& c : cases) {
        FILE* f = StreamOf(StreamOfFrames(c.frames));
        std::string error;
        // The -1 stands for an input size that is not known.
        std::unique_ptr<StreamFrames> source = StreamFrames::Open(f, -1, c.limit, error);
        ASSERT_NE(source, nullptr) << c.name << ": " << error;
        const Pulled pulled = PullAll(*source);
        EXPECT_EQ(pulled.frames, c.handed) << c.name;
        EXPECT_EQ(pulled.countsSeen, c.counts) << c.name;
        EXPECT_EQ(source->inputError(), "") << c.name;
        std::fclose(f);
    }
}

// The third frame has 1 of its 4 bytes. The count stays at 2, so to the plug-in this looks like a
// stream of two frames that ended normally. inputError is what tells the two apart, and it must be
// asked for after the export.
TEST(StreamFrames, AnErrorMidStreamEndsTheCountAndIsKept) {
    FILE* f = StreamOf(StreamOfFrames(2, "FRAME\n\x09"));
    std::string error;
    std::unique_ptr<StreamFrames> source = StreamFrames::Open(f, -1, -1, error);
    ASSERT_NE(source, nullptr) << error;
    const Pulled pulled = PullAll(*source);
    EXPECT_EQ(pulled.frames, (std::vector<int>{1, 2}));
    EXPECT_EQ(pulled.countsSeen, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(source->inputError(), "input ends inside frame 2 (1 of 4 bytes)");
    std::fclose(f);
}

// Unlike an empty stream, which opens with no frames, a stream that breaks off inside its first
// frame gives no source at all. The caller gets the reason through error.
TEST(StreamFrames, AFirstFrameCutShortIsRefusedAtOpen) {
    FILE* f = StreamOf(StreamOfFrames(0, "FRAME\n\x09\x09"));
    std::string error;
    EXPECT_EQ(StreamFrames::Open(f, -1, -1, error), nullptr);
    EXPECT_EQ(error, "input ends inside frame 0 (2 of 4 bytes)");
    std::fclose(f);
}

// Asking ahead returns null and uses up nothing, as frame 0 can still be fetched afterwards. A
// second request for frame 0 returns null, since a stream cannot go back.
TEST(StreamFrames, HandsOutOnlyTheNextFrameInOrder) {
    FILE* f = StreamOf(StreamOfFrames(3));
    std::string error;
    std::unique_ptr<StreamFrames> source = StreamFrames::Open(f, -1, -1, error);
    ASSERT_NE(source, nullptr) << error;
    EXPECT_EQ(source->Frame(1), nullptr);
    ASSERT_NE(source->Frame(0), nullptr);
    EXPECT_EQ(source->Frame(0), nullptr);
    std::fclose(f);
}

// With the size given, reading to the end must bring the fraction to exactly 1. Header and FRAME
// lines count as well, because the size passed is that of the whole stream.
TEST(StreamFrames, InputFractionFollowsTheBytesRead) {
    const std::string bytes = StreamOfFrames(3);
    FILE* f = StreamOf(bytes);
    std::string error;
    std::unique_ptr<StreamFrames> source = StreamFrames::Open(f, static_cast<int64_t>(bytes.size()), -1, error);
    ASSERT_NE(source, nullptr) << error;
    PullAll(*source);
    EXPECT_DOUBLE_EQ(source->inputFraction(), 1.0);
    std::fclose(f);
    f = StreamOf(bytes);
    // A negative fraction means unknown. The source made here is destroyed at the end of the
    // statement, before the stream is closed.
    EXPECT_LT(StreamFrames::Open(f, -1, -1, error)->inputFraction(), 0) << "a pipe has no size";
    std::fclose(f);
}

// Valid indexes are 0 to 2. Unlike a stream, a pattern can give frame 2 without 0 and 1 before it,
// and its total is known from the start.
TEST(PatternFrames, GivesExactlyItsCount) {
    PatternFrames pattern("bars", 32, 16, 3);
    EXPECT_EQ(pattern.frameCount(), 3);
    EXPECT_EQ(pattern.knownTotal(), 3);
    EXPECT_NE(pattern.Frame(2), nullptr);
    EXPECT_EQ(pattern.Frame(3), nullptr);
    EXPECT_EQ(pattern.Frame(-1), nullptr);
}

TEST(HostOptions, ValuesAfterEqualsAndTheEndOfOptions) {
    // A case lists the arguments without a program name, so args[0] is already the first option.
    // Fields a case does not set are expected at their defaults: bars, 720x480 and -1 for no frame
    // limit.
    struct Case {
        std::vector<const char*> args;
        std::string output, input, pattern;
        int32_t width, height, frames;
    };
    // A value may follow "=" or be the next argument. A lone "-" is a name, not an option, and
    // after "--" even "--size" is one. In "--plugin=a=b.auo" the first "=" divides option from
    // value, and the second belongs to the name.
    const Case cases[] = {
        {{"--size=64x32", "--frames=7", "--pattern=noise", "o.zarvo"}, "o.zarvo", "", "noise", 64, 32, 7},
        {{"--input=-", "-"}, "-", "-", "bars", 720, 480, -1},
        {{"--", "-x"}, "-x", "", "bars", 720, 480, -1},
        {{"--frames", "2", "--", "--size"}, "--size", "", "bars", 720, 480, 2},
        {{"--plugin=a=b.auo", "o"}, "o", "", "bars", 720, 480, -1},
        // No frames at all is a count too: an export of nothing.
        {{"--frames", "0", "o"}, "o", "", "bars", 720, 480, 0},
    };
    for (const Case& c : cases) {
        HostOptions options;
        std::string error;
        ASSERT_TRUE(ParseHostOptions(static_cast<int>(c.args.size()), c.args.data(), options, error)) << error;
        EXPECT_EQ(options.output, c.output) << c.args[0];
        EXPECT_EQ(options.input, c.input) << c.args[0];
        EXPECT_EQ(options.pattern, c.pattern) << c.args[0];
        EXPECT_EQ(options.width, c.width) << c.args[0];
        EXPECT_EQ(options.height, c.height) << c.args[0];
        EXPECT_EQ(options.frames, c.frames) << c.args[0];
    }
    HostOptions options;
    std::string error;
    // Case has no field for the plug-in's name, so the split at the first "=" is checked here.
    const char* plugin[] = {"--plugin=a=b.auo", "o"};
    ASSERT_TRUE(ParseHostOptions(2, plugin, options, error));
    EXPECT_EQ(options.plugin, "a=b.auo");
}

TEST(HostOptions, HelpVersionAndWhatIsRefused) {
    // Help, like version below, is accepted without an OUTPUT, which would otherwise be an error.
    for (const char* help : {"-h", "-?", "--help"}) {
        HostOptions options;
        std::string error;
        const char* args[] = {help};
        ASSERT_TRUE(ParseHostOptions(1, args, options, error)) << help;
        EXPECT_TRUE(options.help) << help;
    }
    HostOptions version;
    std::string error;
    const char* args[] = {"--version"};
    ASSERT_TRUE(ParseHostOptions(1, args, version, error)) << error;
    EXPECT_TRUE(version.version);

    // The reasons are compared whole. "--size" as the last argument has no value, while "--size="
    // has an empty one, and the two are told apart. An empty name is refused as well, whether it
    // stands for OUTPUT or an option's file.
    const std::pair<std::vector<const char*>, std::string> refused[] = {
        {{"--quiet=yes", "o"}, "--quiet takes no value"},
        {{"--bogus=1", "o"}, "unknown option --bogus=1"},
        {{"--size"}, "--size needs a value"},
        {{"--size=", "o"}, "--size wants WIDTHxHEIGHT, not ''"},
        {{"--", "a", "b"}, "more than one OUTPUT: 'a' and 'b'"},
        // A script's unset variable is no name.
        {{"--input", "", "o"}, "--input wants a file name, not ''"},
        {{"--input=", "o"}, "--input wants a file name, not ''"},
        {{"--plugin", "", "o"}, "--plugin wants a file name, not ''"},
        {{""}, "OUTPUT is an empty name"},
        {{"--", ""}, "OUTPUT is an empty name"},
        {{"--"}, "no OUTPUT file given"},
    };
    for (const auto& c : refused) {
        HostOptions options;
        std::string reason;
        EXPECT_FALSE(ParseHostOptions(static_cast<int>(c.first.size()), c.first.data(), options, reason))
            << c.second;
        EXPECT_EQ(reason, c.second);
    }
}

TEST(DescriptorPaths, EverySpellingOfADescriptorAndNothingElse) {
    // The spellings differ in doubled slashes, "." and "..", letter case, a trailing slash, and
    // the process or thread named in the /proc path.
    const char* descriptors[] = {"/dev/stdout", "/dev/stderr", "/dev/stdin", "/dev/fd/1", "/dev/fd/63",
                                 "/proc/self/fd/1", "/proc/1234/fd/0", "/proc/thread-self/fd/2",
                                 "/proc/12/task/13/fd/1", "//dev//stdout", "/dev/./stdout",
                                 "/tmp/../dev/stdout", "/DEV/STDOUT", "/dev/fd/1/"};
    for (const char* path : descriptors) EXPECT_TRUE(NamesFileDescriptor(path)) << path;
    // Includes the folders that hold descriptors, other devices, the same last name elsewhere, and
    // a path that passes through a descriptor but ends at /dev/null.
    const char* files[] = {"/dev/null", "/dev/full", "/dev/zero", "/dev/fd", "/tmp/dev/stdout",
                           "/home/u/stdout", "/proc/self/fd", "/proc/self/status", "/dev/stdout/../null",
                           "/"};
    for (const char* path : files) EXPECT_FALSE(NamesFileDescriptor(path)) << path;
}

// Links as a small file system holds them; every other name is no link.
struct LinkTable {
    std::map<std::string, std::string> links;
    // The resolver calls this with a path and learns from the result whether to go on from target.
    // On false, target keeps its old value.
    bool operator()(const std::string& path, std::string& target) const {
        const auto found = links.find(path);
        if (found == links.end()) return false;
        target = found->second;
        return true;
    }
};

TEST(DescriptorPaths, LinksAreFollowedNameByName) {
    // The links chain: /w/o.zarvo leads to /dev/stdout, which is itself a link into /proc.
    // /proc/self has a relative target, so it means /proc/4242.
    const LinkTable table{{{"/dev/stdout", "/proc/self/fd/1"},
                           {"/dev/fd", "/proc/self/fd"},
                           {"/proc/self", "4242"},
                           {"/w/o.zarvo", "/dev/stdout"},
                           {"/w/in", "/dev/stdin"},
                           {"/w/fd", "../proc/self/fd"},
                           {"/w/up", "deep/er"},
                           {"/w/deep", "/srv/data"},
                           {"/w/loop", "/w/loop"},
                           {"/w/clip", "real.y4m"}}};
    struct Case {
        const char* path;
        bool descriptor;
        const char* resolved;  // checked when no descriptor
    };
    // Resolved paths are given for the cases that end at a plain file. /w/clip has the target
    // "real.y4m", taken from its own folder: /w/real.y4m. A path without links, such as
    // /w/plain.zarvo, comes back as it was.
    const Case cases[] = {
        {"/w/o.zarvo", true, ""},
        {"/w/in", true, ""},
        {"/w/fd/1", true, ""},
        {"/dev/fd/0", true, ""},
        {"/w/./sub/../o.zarvo", true, ""},
        {"/w/clip", false, "/w/real.y4m"},
        // ".." after a link climbs from where the link led.
        {"/w/up/../x", false, "/srv/data/x"},
        {"/w/plain.zarvo", false, "/w/plain.zarvo"},
        {"/dev/null", false, "/dev/null"},
    };
    for (const Case& c : cases) {
        const ResolvedPath r = ResolveUnixLinks(c.path, table);
        EXPECT_EQ(r.descriptor, c.descriptor) << c.path;
        if (!c.descriptor) {
            EXPECT_EQ(r.path, c.resolved) << c.path;
        }
        EXPECT_FALSE(r.linkLoop) << c.path;
    }
    // The x behind the loop is never reached, and linkLoop reports why.
    EXPECT_TRUE(ResolveUnixLinks("/w/loop/x", table).linkLoop);
}

TEST(DeviceNames, EveryWindowsDeviceSpellingAndOnlyNulAloneDiscards) {
    // The folder in front and everything from the first dot on do not matter, nor does a space
    // before that dot: "PRN .zarvo" is still PRN. Port numbers include 0 and a superscript 1.
    const wchar_t* devices[] = {L"CON", L"con", L"CON:", L"CONIN$", L"CONOUT$", L"conout$", L"AUX:",
                                L"com1:", L"COM0", L"LPT9.txt", L"lpt\u00B9", L"sub/nul", L"sub\\NUL",
                                L"NUL.zarvo", L"nul:", L"CON.a.zarvo", L"PRN .zarvo", L"Z:\\x\\aux.y4m"};
    for (const wchar_t* name : devices) {
        EXPECT_EQ(ClassifyDeviceName(name), DeviceName::Device) << std::wstring(name).size();
    }
    // Bare NUL is kept apart from the other devices; "nul:" and "NUL.zarvo" above are plain Device
    // results.
    EXPECT_EQ(ClassifyDeviceName(L"NUL"), DeviceName::Discard);
    EXPECT_EQ(ClassifyDeviceName(L"nul"), DeviceName::Discard);
    // COM10 has one digit too many and LPT none. In "aux/clip.zarvo" the device name is a folder,
    // and only the last name counts. The empty name is no device either.
    const wchar_t* files[] = {L"CONSOLE.zarvo", L"COM10", L"LPT", L"xCON", L"con-1.zarvo", L"CON$",
                              L"NULL", L"aux/clip.zarvo", L"o.zarvo", L"/dev/null", L""};
    for (const wchar_t* name : files) EXPECT_EQ(ClassifyDeviceName(name), DeviceName::None);
}

#ifdef __linux__
TEST(UnixStatus, DecodesTheKernelsStatxRecord) {
    // The record's layout is the same on every architecture: this machine's
    // own kernel fills one, and stat says what it must hold.
    for (const char* path : {"/", "/dev/null", "/proc/self/exe"}) {
        // The buffer has the size the decoder expects, and DecodeStatx reads it as raw bytes. The
        // test therefore needs no statx structure from the system's headers.
        unsigned char record[kStatxBytes] = {};
        ASSERT_EQ(syscall(SYS_statx, AT_FDCWD, path, 0, kStatxBasicFields, record), 0) << path;
        struct stat st;
        ASSERT_EQ(stat(path, &st), 0);
        const UnixStatus status = DecodeStatx(record);
        EXPECT_EQ(status.mode, st.st_mode) << path;
        EXPECT_EQ(status.inode, st.st_ino) << path;
        EXPECT_EQ(status.size, static_cast<uint64_t>(st.st_size)) << path;
        // major and minor take st_dev apart, and the two halves are joined again with the major
        // shifted up by 32 bits. Comparing with st_dev directly would fail, since its bits are
        // arranged differently.
        EXPECT_EQ(status.device, (static_cast<uint64_t>(major(st.st_dev)) << 32) | minor(st.st_dev)) << path;
        EXPECT_EQ(status.rdevice, (static_cast<uint64_t>(major(st.st_rdev)) << 32) | minor(st.st_rdev)) << path;
    }
    // The modes carry different permission bits, which must not change the kind found.
    EXPECT_EQ(KindOfMode(S_IFREG | 0644), UnixKind::File);
    EXPECT_EQ(KindOfMode(S_IFDIR | 0755), UnixKind::Folder);
    EXPECT_EQ(KindOfMode(S_IFIFO | 0600), UnixKind::Fifo);
    EXPECT_EQ(KindOfMode(S_IFCHR | 0620), UnixKind::CharDevice);
}
#endif

TEST(UnixLocale, NamesOutsideAsciiNeedAUtf8Locale) {
    // An empty string is treated like an unset one, so the third argument decides here. In the
    // next line "C" is set and wins over both UTF-8 names behind it.
    EXPECT_EQ(CharacterLocale(nullptr, "", "ja_JP.UTF-8"), "ja_JP.UTF-8");
    EXPECT_EQ(CharacterLocale("C", "en_US.UTF-8", "en_US.UTF-8"), "C");
    EXPECT_EQ(CharacterLocale(nullptr, nullptr, nullptr), "C");
    for (const char* utf8 : {"C.UTF-8", "C.utf8", "ja_JP.UTF-8", "de_DE.utf-8@euro"}) EXPECT_TRUE(IsUtf8Locale(utf8));
    for (const char* other : {"C", "POSIX", "ja_JP.eucJP", "en_US.ISO-8859-1", "utf8"}) EXPECT_FALSE(IsUtf8Locale(other));
    EXPECT_TRUE(IsAscii(L"clip-1.zarvo"));
    EXPECT_FALSE(IsAscii(L"caf\u00E9.zarvo"));
}

// A code without a name in the list gives an empty string, which a caller can test for.
TEST(FaultName, NamesTheFaultsAPlugInMayEndWith) {
    EXPECT_EQ(FaultName(0xC0000005u), "access violation");
    EXPECT_EQ(FaultName(0xC000001Du), "illegal instruction");
    EXPECT_EQ(FaultName(0xC0000094u), "integer division by zero");
    EXPECT_EQ(FaultName(0xE06D7363u), "");
}

// 1080 lies between 67 * 16 = 1072 and 68 * 16 = 1088, while 1920 is 120 * 16 and stays. Both
// sides are rounded on their own: 321x241 goes up to 336x256 or down to 320x240. A width of 8
// would crop to 0, so that advice is left out.
TEST(SizeAdvice, PadsUpAndCropsDownToMultiplesOf16) {
    EXPECT_EQ(SizeAdvice("zarvo.auo", 1920, 1080),
              "1920x1080: zarvo.auo needs widths and heights that are multiples of 16; pad to 1920x1088 "
              "(ffmpeg -vf pad=1920:1088) or crop to 1920x1072");
    EXPECT_EQ(SizeAdvice("zarvo.auo", 321, 241),
              "321x241: zarvo.auo needs widths and heights that are multiples of 16; pad to 336x256 "
              "(ffmpeg -vf pad=336:256) or crop to 320x240");
    // Nothing to crop to below 16.
    EXPECT_EQ(SizeAdvice("p.auo", 8, 64),
              "8x64: p.auo needs widths and heights that are multiples of 16; pad to 16x64 "
              "(ffmpeg -vf pad=16:64)");
}

// One export of 64x32 frames (3072 bytes each) to OUTPUT, as the facts say.
ExportFacts Facts64x32(const std::string& output) {
    // Starts from an export that went well, so a case below sets just what differs. A frame is 64
    // * 32 * 3 / 2 = 3072 bytes; bytesWritten is left for the case to fill in.
    ExportFacts facts;
    facts.output = output;
    facts.plugin = "zarvo.auo";
    facts.width = 64;
    facts.height = 32;
    facts.result = 1;
    facts.openTried = facts.opened = true;
    return facts;
}

TEST(DescribeExport, CountsWhatReachedOutputAndGivesEachFailureItsReason) {
    // frames is the number of whole frames in bytesWritten, lines the reasons in the order they
    // are shown, and status the exit code.
    struct Case {
        const char* name;
        ExportFacts facts;
        std::string outcome;
        int32_t frames;
        std::vector<std::string> lines;
        int status;
    };
    std::vector<Case> cases;
    {
        ExportFacts f = Facts64x32("o.zarvo");
        f.bytesWritten = 5 * 3072;
        cases.push_back({"exported", f, "exported o.zarvo", 5, {}, 0});
    }
    {
        ExportFacts f = Facts64x32("-");
        f.bytesWritten = 2 * 3072;
        cases.push_back({"to standard output", f, "exported to standard output", 2, {}, 0});
    }
    {
        ExportFacts f = Facts64x32("o.zarvo");
        f.result = 0;
        // 8 whole frames and half of the next. The count stays 8, and the torn frame gets a line
        // of its own before the reason for the write failure and the plug-in's result.
        f.bytesWritten = 8 * 3072 + 1536;
        f.writeFailure = WriteFailure::DiskFull;
        cases.push_back({"disk full mid-frame", f, "failed", 8,
                         {"the file ends inside frame 8 (1536 of its 3072 bytes)", "cannot write o.zarvo: disk full",
                          "the plug-in did not complete the export to o.zarvo"}, 1});
    }
    {
        // A crash, even with an interrupt on the way, is a failure: what
        // reached OUTPUT, and where it faulted.
        ExportFacts f = Facts64x32("o.zarvo");
        // The crash takes precedence over the interrupt, so the outcome is failed with status 1.
        // Its line replaces the one about an export not completed.
        f.result = 0;
        f.interrupted = true;
        f.bytesWritten = 2 * 3072 + 100;
        f.crash = "the plug-in crashed: access violation (exception 0xC0000005) at p.auo+0x10";
        cases.push_back({"crashed", f, "failed", 2,
                         {"the file ends inside frame 2 (100 of its 3072 bytes)",
                          "the plug-in crashed: access violation (exception 0xC0000005) at p.auo+0x10"}, 1});
    }
    {
        ExportFacts f = Facts64x32("-");
        f.result = 0;
        // Less than one frame: the count is 0, yet the torn frame is still reported.
        f.bytesWritten = 1000;
        f.writeFailure = WriteFailure::ReaderGone;
        cases.push_back({"reader gone", f, "failed", 0,
                         {"standard output ends inside frame 0 (1000 of its 3072 bytes)",
                          "standard output was closed by its reader; the count is what the pipe took, which may be "
                          "up to a pipe's worth more than the reader read",
                          "the plug-in did not complete the export to standard output"}, 1});
    }
    {
        ExportFacts f = Facts64x32("-");
        f.result = 0;
        // Nothing was written, so there is no line about a torn frame.
        f.writeFailure = WriteFailure::DiskFull;
        cases.push_back({"disk full behind standard output", f, "failed", 0,
                         {"cannot write standard output: disk full",
                          "the plug-in did not complete the export to standard output"}, 1});
    }
    {
        ExportFacts f = Facts64x32("stale.zarvo");
        f.width = 1920;
        f.height = 1080;
        f.result = 0;
        // The plug-in refused before trying to open OUTPUT, so the size is offered as the reason.
        // Bytes in the facts are ignored when it was not opened.
        f.openTried = f.opened = false;
        f.bytesWritten = 12345;  // never counted: the plug-in did not open OUTPUT
        cases.push_back({"refused size", f, "failed", 0,
                         {SizeAdvice("zarvo.auo", 1920, 1080),
                          "the plug-in did not complete the export to stale.zarvo"}, 1});
    }
    {
        ExportFacts f = Facts64x32("a?b.zarvo");
        f.result = 0;
        // Here openTried stays true: the open was attempted and failed, so its own reason is shown
        // and no advice on size.
        f.opened = false;
        f.openFailure = "not a valid file name";
        cases.push_back({"open failed", f, "failed", 0,
                         {"cannot write a?b.zarvo: not a valid file name",
                          "the plug-in did not complete the export to a?b.zarvo"}, 1});
    }
    {
        ExportFacts f = Facts64x32("o.zarvo");
        f.result = 0;
        f.bytesWritten = 3 * 3072;
        // Other has no fixed wording, so the text stored beside it is shown.
        f.writeFailure = WriteFailure::Other;
        f.writeFailureText = "the device is not ready";
        cases.push_back({"other write error", f, "failed", 3,
                         {"cannot write o.zarvo: the device is not ready",
                          "the plug-in did not complete the export to o.zarvo"}, 1});
    }
    {
        ExportFacts f = Facts64x32("o.zarvo");
        // The file ends on a whole frame and result is still 1, so no lines are needed. 130 is the
        // shell convention for a program ended by Ctrl+C: 128 plus signal 2.
        f.interrupted = true;
        f.bytesWritten = 4 * 3072;
        cases.push_back({"interrupted", f, "interrupted", 4, {}, 130});
    }
    {
        ExportFacts f = Facts64x32("o.zarvo");
        f.input = "in.y4m";
        // The plug-in finished and wrote 5 whole frames, but the input broke off, so the status is
        // still 1. The 4096 bytes are an input frame at 2 bytes per pixel; an output frame has
        // 3072.
        f.inputError = "input ends inside frame 5 (10 of 4096 bytes)";
        f.bytesWritten = 5 * 3072;
        cases.push_back({"input cut", f, "stopped", 5, {"in.y4m: input ends inside frame 5 (10 of 4096 bytes)"}, 1});
    }
    for (const Case& c : cases) {
        const ExportReport report = DescribeExport(c.facts);
        EXPECT_EQ(report.outcome, c.outcome) << c.name;
        EXPECT_EQ(report.frames, c.frames) << c.name;
        EXPECT_EQ(report.lines, c.lines) << c.name;
        EXPECT_EQ(report.status, c.status) << c.name;
    }
}

TEST(ProgressLine, ShowsFramesPercentRateAndTimeLeft) {
    // 150 frames in 3 seconds are 50 per second, and the 150 still to come take 3 seconds more.
    // Half of the bar's 30 cells are filled.
    EXPECT_EQ(ProgressMeter::Line(150, 300, -1, 3.0),
              "[###############---------------] 150/300  50%  50.0 fps  0:03 left");
    // A stream of unknown length, with and without an estimate from its size.
    EXPECT_EQ(ProgressMeter::Line(40, -1, -1, 2.0), "40 frames  20.0 fps");
    // Without a total, the share of the input read stands in. A quarter took 2 seconds, so three
    // quarters need 6. 0.25 * 30 is 7.5 cells, of which 7 are drawn.
    EXPECT_EQ(ProgressMeter::Line(40, -1, 0.25, 2.0),
              "[#######-----------------------] 40 frames  25%  20.0 fps  0:06 left");
    // A fraction too small to estimate from stops the clock, rather than
    // overflowing the conversion to whole seconds.
    EXPECT_EQ(ProgressMeter::Line(1, -1, 1e-300, 2.0),
              "[------------------------------] 1 frames   0%  0.5 fps  9999:59 left");
    // An input that grew while it was read is done, not past done.
    EXPECT_EQ(ProgressMeter::Line(60, -1, 1.2, 2.0),
              "[##############################] 60 frames 100%  30.0 fps  0:00 left");
    // Time left is rounded: 59.6 s shows as a minute.
    EXPECT_EQ(ProgressMeter::Line(100, 400, -1, 19.8667), "[#######-----------------------] 100/400  25%  5.0 fps  1:00 left");
}

TEST(ProgressLine, FitsTheTerminalItIsDrawnOn) {
    // Narrower than the terminal, so that no redraw wraps: the bar shrinks,
    // then goes, then the words are cut.
    for (int columns : {200, 80, 60, 40, 20, 1}) {
        const std::string line = ProgressMeter::Line(474, 3000, -1, 3.0, columns);
        // The line must be at least one character shorter than the terminal. For a single column
        // the bound is raised to 2, so one character may remain.
        EXPECT_LT(static_cast<int>(line.size()), std::max(columns, 2)) << columns << ": " << line;
    }
    // The words take 36 characters with their leading space, and a bar of 21 cells with its
    // brackets 23: 59 in all, one less than 60. Of the cells 474 / 3000 * 21 = 3.3 are due, drawn
    // as 3. At 40 columns the words alone need 35, and the bar is dropped.
    EXPECT_EQ(ProgressMeter::Line(474, 3000, -1, 3.0, 60), "[###------------------] 474/3000  16%  158.0 fps  0:16 left");
    EXPECT_EQ(ProgressMeter::Line(474, 3000, -1, 3.0, 40), "474/3000  16%  158.0 fps  0:16 left");
}

}  // namespace
