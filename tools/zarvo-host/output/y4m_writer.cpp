// YUV4MPEG2: one header line with the size, rate, interlacing, aspect and
// chroma siting, then each frame behind a FRAME line.
#include <cstring>

#include "tools/zarvo-host/cli/frame_size.h"
#include "tools/zarvo-host/output/frame_writer.h"

namespace {

const char kFrameLine[] = "FRAME\n";

class Y4mWriter : public FrameWriter {
public:
    explicit Y4mWriter(const OutputStream& stream) : stream_(stream) {}

    // The chroma tag is where the source put it (format.chroma). A stream
    // that mixes progressive and interlaced frames (Im) is one that readers
    // refuse: its header says unknown (I?).
    bool Start(WriterSink& out) override {
        const VideoFormat& f = stream_.format;
        const std::string interlace = f.interlace == "m" ? "?" : f.interlace;
        const std::string header = "YUV4MPEG2 W" + std::to_string(stream_.width) + " H" +
                                   std::to_string(stream_.height) + " F" + f.rate + " I" + interlace + " A" +
                                   f.aspect + " C" + f.chroma + (f.range.empty() ? "" : " XCOLORRANGE=" + f.range) +
                                   "\n";
        return out.Bytes(reinterpret_cast<const uint8_t*>(header.data()), header.size());
    }

    bool BeginFrame(WriterSink& out) override {
        return out.Bytes(reinterpret_cast<const uint8_t*>(kFrameLine), std::strlen(kFrameLine));
    }

private:
    OutputStream stream_;
};

std::unique_ptr<FrameWriter> MakeY4mWriter(const OutputStream& stream) { return std::make_unique<Y4mWriter>(stream); }

// "1920x1080 yuv420p 30000/1001 YUV4MPEG2 (ffmpeg -i clip.y4m)"
std::string Y4mReadBack(const OutputStream& stream, const std::string& outputWord) {
    return SizeText(stream.width, stream.height) + " yuv420p " + RateText(stream) + " YUV4MPEG2 (ffmpeg -i " +
           outputWord + ")";
}

}  // namespace

extern const WriterEntry kY4mWriter = {"y4m", ".y4m", "YUV4MPEG2: a header with the size and rate, then the frames",
                                       true, false, &MakeY4mWriter, &Y4mReadBack};
