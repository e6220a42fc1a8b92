// OUTPUT's bytes from the plug-in's, natively: the writers' table and its
// lookups, raw, YUV4MPEG2 and framemd5 framing cut by byte count, MD5 held
// to its published test strings, and --pad's padding
// and cropping, which must give exactly the frame the conversion gives the
// unpadded input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "convert/frame_converters.h"
#include "tools/zarvo-host/input/padded_frames.h"
#include "tools/zarvo-host/input/y4m_source.h"
#include "tests/host/temp_stream.h"
#include "tools/zarvo-host/output/frame_cutter.h"
#include "tools/zarvo-host/output/md5.h"
#include "tools/zarvo-host/output/writer_table.h"
#include "plugin/zarvo_version.h"

namespace {

// What a sink took, and a limit past which it takes no more.
struct Collected {
    std::vector<uint8_t> bytes;
    size_t limit = SIZE_MAX;
    ByteSink sink() {
        return [this](const uint8_t* data, size_t n) {
            const size_t took = std::min(n, limit - std::min(limit, bytes.size()));
            bytes.insert(bytes.end(), data, data + took);
            return took;
        };
    }
};

std::vector<uint8_t> Random(size_t bytes, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> v(bytes);
    for (uint8_t& b : v) b = static_cast<uint8_t>(random());
    return v;
}

// The plug-in's stream fed in pieces of the given sizes, over and over.
void Feed(FrameCutter& output, const std::vector<uint8_t>& stream, const std::vector<size_t>& pieces) {
    size_t at = 0;
    for (size_t i = 0; at < stream.size(); ++i) {
        const size_t n = std::min(pieces[i % pieces.size()], stream.size() - at);
        ASSERT_TRUE(output.Take(stream.data() + at, n));
        at += n;
    }
}

const WriterEntry& Writer(const char* name) {
    const WriterEntry* writer = WriterNamed(name);
    EXPECT_NE(writer, nullptr) << name;
    return *writer;
}

OutputShape Shape(int32_t planeWidth, int32_t planeHeight, int32_t width, int32_t height, const char* writer,
                  const VideoFormat& format = VideoFormat()) {
    return OutputShape{planeWidth, planeHeight, OutputStream{width, height, format}, &Writer(writer)};
}

// What a writer puts before the first frame.
std::string HeaderOf(const OutputShape& shape) {
    Collected out;
    FrameCutter cutter(shape, out.sink());
    EXPECT_TRUE(cutter.Start());
    return std::string(out.bytes.begin(), out.bytes.end());
}

// The name the system opens says the format by its extension; a name of no
// writer's is nobody's, and --format names a writer outright.
TEST(FrameWriters, PickedByTheNameThatIsOpenedOrByName) {
    const std::pair<const wchar_t*, const char*> cases[] = {
        {L"C:\\out\\clip.y4m", "y4m"}, {L"/tmp/CLIP.Y4M", "y4m"}, {L"clip.zarvo", "raw"}, {L"clip.yuv", "raw"},
        {L"clip.y4m.zarvo", "raw"},      {L"a.FrameMD5", "framemd5"}, {L"y4m", nullptr},    {L"", nullptr},
        {L"NUL", nullptr},               {L"clip.md5", nullptr},
    };
    for (const auto& c : cases) {
        const WriterEntry* writer = WriterForExtension(c.first);
        EXPECT_STREQ(writer != nullptr ? writer->name : nullptr, c.second) << std::wstring(c.first).size();
    }
    EXPECT_STREQ(DefaultWriter()->name, "raw");
    for (const char* name : {"raw", "y4m", "framemd5"}) EXPECT_STREQ(WriterNamed(name)->name, name);
    for (const char* name : {"mkv", "Y4M", "", "md5"}) EXPECT_EQ(WriterNamed(name), nullptr) << name;
    EXPECT_EQ(WriterNames(), "raw, y4m or framemd5");
    // --help lists each row, in the 80 columns it is read in.
    const std::string help = WritersHelp();
    EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), 3);
    for (const char* line : {"  raw       ", "  y4m       ", "  framemd5  ", "(.zarvo, .yuv)", "(.framemd5)"}) {
        EXPECT_NE(help.find(line), std::string::npos) << line;
    }
    for (size_t at = 0, end; at < help.size(); at = end + 1) {
        end = help.find('\n', at);
        EXPECT_LE(end - at, 80u) << help.substr(at, end - at);
    }
}

// RFC 1321's own test strings, given whole and in pieces that cross its
// 64-byte blocks, and a digest again after the last.
TEST(Md5, GivesThePublishedDigests) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
    };
    Md5 md5;
    for (const auto& c : cases) {
        const uint8_t* data = reinterpret_cast<const uint8_t*>(c.first.data());
        for (size_t piece : {c.first.size() + 1, size_t{1}, size_t{63}, size_t{65}}) {
            for (size_t at = 0; at < c.first.size(); at += piece) md5.Update(data + at, std::min(piece, c.first.size() - at));
            EXPECT_EQ(md5.HexDigest(), c.second) << c.first.substr(0, 20) << ", pieces of " << piece;
        }
    }
}

// Every length from 0 to 130 bytes, and a few about 64 KiB, in pieces of
// 7: each length ends its last block at another place, 56 modulo 64 among
// them (where the length no longer fits beside the pad byte). The digests
// of all of them, one after another, hashed once more, were computed with
// Python's hashlib; a frame of 8x10 (120 bytes) alone as well.
TEST(Md5, EveryLengthAsAnotherMd5GivesIt) {
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 130; ++n) lengths.push_back(n);
    for (size_t n : {65535 - 1, 65536 - 8, 65536, 65536 + 56, 65536 + 64}) lengths.push_back(n);
    const auto message = [](size_t n) {
        std::vector<uint8_t> bytes(n);
        for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>((i * 7 + 3) & 255);
        return bytes;
    };
    Md5 md5;
    std::string digests;
    for (const size_t n : lengths) {
        const std::vector<uint8_t> bytes = message(n);
        for (size_t at = 0; at < n; at += 7) md5.Update(bytes.data() + at, std::min<size_t>(7, n - at));
        const std::string digest = md5.HexDigest();
        if (n == 120) EXPECT_EQ(digest, "e3eb5a6c8669ea01a8c185b8abc8a5dc");
        digests += digest;
    }
    md5.Update(reinterpret_cast<const uint8_t*>(digests.data()), digests.size());
    EXPECT_EQ(md5.HexDigest(), "e0fca8424ea2017918a9ae666492f117");
}

// ffmpeg's layout: the stream's header, then a line a frame, its checksum
// taken over the frame's bytes however the plug-in split them, counted as
// the frame's bytes written.
TEST(FrameWriters, Framemd5IsALineAFrameInFfmpegsLayout) {
    VideoFormat format;
    format.rate = "30000:1001";
    format.aspect = "4:3";
    const std::string header = HeaderOf(Shape(16, 16, 16, 16, "framemd5", format));
    EXPECT_EQ(header, "#format: frame checksums\n#version: 2\n#hash: MD5\n#software: zarvo-host " ZARVO_VERSION
                      "\n#tb 0: 1001/30000\n#media_type 0: video\n#codec_id 0: rawvideo\n#dimensions 0: 16x16\n"
                      "#sar 0: 4/3\n#stream#, dts,        pts, duration,     size, hash\n");
    EXPECT_NE(HeaderOf(Shape(16, 16, 16, 16, "framemd5")).find("\n#tb 0: 1/25\n"), std::string::npos);
    format.aspect = "0:0";
    EXPECT_NE(HeaderOf(Shape(16, 16, 16, 16, "framemd5", format)).find("\n#sar 0: 0/1\n"), std::string::npos);

    std::vector<uint8_t> stream(2 * 384);
    for (size_t i = 0; i < 384; ++i) stream[i] = static_cast<uint8_t>(i % 251);
    for (size_t i = 0; i < 384; ++i) stream[384 + i] = static_cast<uint8_t>(i * 7);
    for (const std::vector<size_t>& pieces : {std::vector<size_t>{768}, std::vector<size_t>{5, 100}}) {
        Collected out;
        FrameCutter cutter(Shape(16, 16, 16, 16, "framemd5"), out.sink());
        ASSERT_TRUE(cutter.Start());
        const size_t start = out.bytes.size();
        Feed(cutter, stream, pieces);
        EXPECT_EQ(std::string(out.bytes.begin() + static_cast<ptrdiff_t>(start), out.bytes.end()),
                  "0,          0,          0,        1,      384, deff16cc440455575a80d049b7bfc29f\n"
                  "0,          1,          1,        1,      384, 6560a69b5f9cc0f2f307d2cda976ceef\n")
            << "pieces of " << pieces[0];
        EXPECT_EQ(cutter.frameBytesWritten(), 768);
        EXPECT_EQ(cutter.framesTaken(), 2);
    }
    EXPECT_TRUE(Writer("framemd5").describesItself);
    EXPECT_TRUE(Writer("framemd5").text);
    EXPECT_FALSE(Writer("y4m").text);
}

TEST(FrameWriters, Y4mHeaderCarriesTheInputsFormat) {
    VideoFormat format;
    format.rate = "30000:1001";
    format.interlace = "t";
    format.aspect = "10:11";
    EXPECT_EQ(HeaderOf(Shape(1920, 1088, 1920, 1080, "y4m", format)),
              "YUV4MPEG2 W1920 H1080 F30000:1001 It A10:11 C420mpeg2\n");
    EXPECT_EQ(HeaderOf(Shape(720, 480, 720, 480, "y4m")), "YUV4MPEG2 W720 H480 F25:1 Ip A1:1 C420mpeg2\n");
    EXPECT_EQ(HeaderOf(Shape(720, 480, 720, 480, "raw")), "");
}

// Raw bytes say neither size nor rate: its line gives both and the command.
TEST(FrameWriters, RawReadBackGivesTheSizeTheRateAndTheCommand) {
    VideoFormat format;
    format.rate = "30000:1001";
    EXPECT_EQ(Writer("raw").readBack(OutputStream{1920, 1080, format}, "-"),
              "1920x1080 yuv420p 30000/1001 (ffmpeg -f rawvideo -pix_fmt yuv420p -s 1920x1080 -r 30000/1001 -i -)");
    EXPECT_EQ(Writer("raw").readBack(OutputStream{64, 32, VideoFormat()}, "-"),
              "64x32 yuv420p 25/1 (ffmpeg -f rawvideo -pix_fmt yuv420p -s 64x32 -r 25/1 -i -)");
    EXPECT_EQ(Writer("raw").readBack(OutputStream{64, 32, VideoFormat()}, "'my clip.zarvo'"),
              "64x32 yuv420p 25/1 (ffmpeg -f rawvideo -pix_fmt yuv420p -s 64x32 -r 25/1 -i 'my clip.zarvo')");
    // What the input said of the picture, which the bytes do not: the
    // range, and a pixel aspect that is not square.
    VideoFormat picture;
    picture.range = "FULL";
    picture.aspect = "4:3";
    EXPECT_EQ(Writer("raw").readBack(OutputStream{1440, 1080, picture}, "a.zarvo"),
              "1440x1080 yuv420p 25/1 (ffmpeg -f rawvideo -pix_fmt yuv420p -color_range pc -s 1440x1080 -r 25/1 "
              "-i a.zarvo -vf setsar=4/3)");
    picture.range = "LIMITED";
    picture.aspect = "0:0";
    EXPECT_EQ(Writer("raw").readBack(OutputStream{64, 32, picture}, "a.zarvo"),
              "64x32 yuv420p 25/1 (ffmpeg -f rawvideo -pix_fmt yuv420p -color_range tv -s 64x32 -r 25/1 -i a.zarvo)");
    EXPECT_EQ(HeaderOf(Shape(64, 32, 64, 32, "y4m", picture)), "YUV4MPEG2 W64 H32 F25:1 Ip A0:0 C420mpeg2 XCOLORRANGE=LIMITED\n");
    EXPECT_EQ(Writer("y4m").readBack(OutputStream{64, 32, format}, "out.y4m"),
              "64x32 yuv420p 30000/1001 YUV4MPEG2 (ffmpeg -i out.y4m)");
    EXPECT_FALSE(Writer("raw").describesItself);
    EXPECT_TRUE(Writer("y4m").describesItself);
}

// A name that promises a container or a coded stream is no writer's.
TEST(FrameWriters, NamesOfContainersAndCodedStreamsAreNotWritten) {
    const std::pair<const wchar_t*, const char*> cases[] = {
        {L"out.mp4", "MP4"}, {L"OUT.MKV", "Matroska"}, {L"/tmp/a.mov", "QuickTime"}, {L"a.avi", "AVI"},
        {L"a.webm", "WebM"}, {L"a.264", "H.264"},      {L"a.h264", "H.264"},          {L"a.hevc", "HEVC"},
        {L"a.ts", "MPEG-TS"},
    };
    for (const auto& c : cases) {
        const char* format = FormatNotWritten(c.first);
        ASSERT_NE(format, nullptr) << c.second;
        EXPECT_STREQ(format, c.second);
    }
    for (const wchar_t* written : {L"a.zarvo", L"a.y4m", L"a.yuv", L"a.mp4.zarvo", L"mp4", L"a.tsv", L"NUL", L""}) {
        EXPECT_EQ(FormatNotWritten(written), nullptr) << std::wstring(written).size();
    }
}

// However the plug-in splits its writes, OUTPUT is the same: raw is the
// bytes as they are, YUV4MPEG2 one header and a FRAME line per frame.
TEST(FrameOutput, FramesAreCutByByteCountNotByCalls) {
    const int32_t w = 32, h = 16;
    const size_t frame = static_cast<size_t>(PlanarFrameBytes(w, h));
    const std::vector<uint8_t> stream = Random(3 * frame, 1);
    const std::vector<std::vector<size_t>> splits = {{frame}, {1}, {7, frame - 3}, {3 * frame}, {100, 4000}};
    for (bool y4m : {false, true}) {
        const OutputShape shape = Shape(w, h, w, h, y4m ? "y4m" : "raw");
        const std::string header = HeaderOf(shape);
        std::vector<uint8_t> expected(header.begin(), header.end());
        for (int i = 0; i < 3; ++i) {
            if (y4m) expected.insert(expected.end(), {'F', 'R', 'A', 'M', 'E', '\n'});
            expected.insert(expected.end(), stream.begin() + i * frame, stream.begin() + (i + 1) * frame);
        }
        for (const auto& pieces : splits) {
            Collected out;
            FrameCutter output(shape, out.sink());
            ASSERT_TRUE(output.Start());
            Feed(output, stream, pieces);
            EXPECT_TRUE(out.bytes == expected) << (y4m ? "y4m" : "raw") << ", pieces of " << pieces[0];
            EXPECT_EQ(output.frameBytesWritten(), static_cast<int64_t>(3 * frame));
        }
    }
}

// A sink that stops part way: the count is OUTPUT's frame bytes it took,
// without the header and FRAME lines, and nothing more is written.
TEST(FrameOutput, ASinkThatStopsIsCountedInFrameBytes) {
    const int32_t w = 16, h = 16;
    const size_t frame = static_cast<size_t>(PlanarFrameBytes(w, h));
    const std::vector<uint8_t> stream = Random(3 * frame, 2);
    const OutputShape shape = Shape(w, h, w, h, "y4m");
    const size_t header = HeaderOf(shape).size();
    Collected out;
    FrameCutter output(shape, out.sink());
    out.limit = header + 6 + frame + 6 + 100;
    ASSERT_TRUE(output.Start());
    EXPECT_FALSE(output.Take(stream.data(), stream.size()));
    EXPECT_EQ(output.frameBytesWritten(), static_cast<int64_t>(frame + 100));
    out.limit = SIZE_MAX;
    EXPECT_FALSE(output.Take(stream.data(), 10));
    EXPECT_EQ(out.bytes.size(), header + 6 + frame + 6 + 100);
}

// A source of one fixed frame.
class OneFrame : public FrameSource {
public:
    OneFrame(int32_t w, int32_t h, std::vector<uint8_t> yuy2) : FrameSource(w, h), yuy2_(std::move(yuy2)) {}
    int32_t frameCount() const override { return 1; }
    const uint8_t* Frame(int32_t index) override { return index == 0 ? yuy2_.data() : nullptr; }

private:
    std::vector<uint8_t> yuy2_;
};

// The plain reference of the conversion: luma as it is, each chroma sample
// the mean of the pair's two rows, halves rounded up.
std::vector<uint8_t> Reference(const std::vector<uint8_t>& yuy2, int32_t w, int32_t h) {
    std::vector<uint8_t> out(static_cast<size_t>(PlanarFrameBytes(w, h)));
    uint8_t* cb = out.data() + w * h;
    uint8_t* cr = cb + (w / 2) * (h / 2);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) out[y * w + x] = yuy2[2 * (y * w + x)];
    }
    for (int32_t y = 0; y < h; y += 2) {
        for (int32_t m = 0; m < w / 2; ++m) {
            const uint8_t* top = &yuy2[4 * (y * (w / 2) + m)];
            const uint8_t* bottom = top + 2 * w;
            cb[(y / 2) * (w / 2) + m] = static_cast<uint8_t>((top[1] + bottom[1] + 1) / 2);
            cr[(y / 2) * (w / 2) + m] = static_cast<uint8_t>((top[3] + bottom[3] + 1) / 2);
        }
    }
    return out;
}

// Padded for the plug-in, converted by each converter, cropped back: byte
// for byte the reference of the unpadded frame, in raw and in YUV4MPEG2.
TEST(PaddedFrames, PaddingAndCroppingBackGiveTheUnpaddedConversion) {
    const std::pair<int32_t, int32_t> sizes[] = {{1920, 1080}, {18, 2}, {2, 18}, {30, 30}, {16, 14}, {22, 16}};
    for (const auto& size : sizes) {
        const int32_t w = size.first, h = size.second;
        const std::vector<uint8_t> yuy2 = Random(static_cast<size_t>(PackedFrameBytes(w, h)), static_cast<uint32_t>(w * h));
        PaddedFrames padded(std::make_unique<OneFrame>(w, h, yuy2));
        ASSERT_EQ(padded.width() % 16, 0);
        ASSERT_EQ(padded.height() % 16, 0);
        ASSERT_LT(padded.width() - w, 16);
        const uint8_t* frame = padded.Frame(0);
        ASSERT_NE(frame, nullptr);
        // The padding repeats the last column (its luma, its pair's chroma)
        // and then the last row.
        const ptrdiff_t row = 2 * static_cast<ptrdiff_t>(padded.width());
        for (ptrdiff_t y = 0; y < padded.height(); ++y) {
            const uint8_t* last = &yuy2[2 * (std::min<ptrdiff_t>(y, h - 1) * w + w) - 4];
            for (ptrdiff_t x = 2 * w; x < row; x += 4) {
                const uint8_t* p = frame + y * row + x;
                const uint8_t expected[4] = {last[2], last[1], last[2], last[3]};
                ASSERT_TRUE(std::equal(p, p + 4, expected)) << w << "x" << h << " row " << y << " byte " << x;
            }
            if (y >= h) {
                ASSERT_EQ(std::memcmp(frame + y * row, frame + (h - 1) * row, static_cast<size_t>(row)), 0)
                    << w << "x" << h << " row " << y;
            }
        }
        for (FrameConverter convert : FrameConverters) {
            std::vector<uint8_t> planar(static_cast<size_t>(PlanarFrameBytes(padded.width(), padded.height())));
            convert(planar.data(), frame, padded.width(), padded.height());
            // In one call, as the plug-in writes, and gathered from pieces.
            for (const std::vector<size_t>& pieces : {std::vector<size_t>{planar.size()}, std::vector<size_t>{7, 1000}}) {
                Collected out;
                FrameCutter output(Shape(padded.width(), padded.height(), w, h, "raw"), out.sink());
                Feed(output, planar, pieces);
                EXPECT_TRUE(out.bytes == Reference(yuy2, w, h)) << w << "x" << h << ", pieces of " << pieces[0];
            }
        }
    }
}

// A stream packs its rows straight into the padded frame: the same frames
// as the padding of the frames it hands out unpadded.
TEST(PaddedFrames, AStreamPaddedAsItIsReadIsTheSame) {
    const int32_t w = 18, h = 14;
    std::string stream = "YUV4MPEG2 W18 H14 F30000:1001 C422\n";
    for (int i = 0; i < 2; ++i) {
        const std::vector<uint8_t> planes = Random(2 * w * h, 40 + i);
        stream += "FRAME\n" + std::string(planes.begin(), planes.end());
    }
    TempStream paddedFile(stream), plainFile(stream);
    std::string error;
    PaddedFrames padded(Y4mSource::Open(paddedFile.get(), -1, -1, error));
    std::unique_ptr<Y4mSource> plain = Y4mSource::Open(plainFile.get(), -1, -1, error);
    ASSERT_NE(plain, nullptr) << error;
    EXPECT_EQ(padded.width(), 32);
    EXPECT_EQ(padded.height(), 16);
    EXPECT_EQ(padded.shape().pictureWidth, w);
    EXPECT_EQ(padded.shape().pictureHeight, h);
    EXPECT_EQ(padded.shape().format.rate, "30000:1001");
    EXPECT_TRUE(padded.shape().waitsOnInput);
    for (int32_t i = 0; i < 2; ++i) {
        const uint8_t* frame = plain->Frame(i);
        ASSERT_NE(frame, nullptr);
        PaddedFrames one(std::make_unique<OneFrame>(w, h, std::vector<uint8_t>(frame, frame + PackedFrameBytes(w, h))));
        const uint8_t* a = padded.Frame(i);
        const uint8_t* b = one.Frame(0);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(std::memcmp(a, b, static_cast<size_t>(PackedFrameBytes(32, 16))), 0) << "frame " << i;
    }
}

TEST(PaddedFrames, SidesGoUpToTheNextMultipleOf16) {
    EXPECT_EQ(PaddedSide(1080), 1088);
    EXPECT_EQ(PaddedSide(1088), 1088);
    EXPECT_EQ(PaddedSide(2), 16);
    EXPECT_EQ(PaddedSide(17), 32);
}

}  // namespace
