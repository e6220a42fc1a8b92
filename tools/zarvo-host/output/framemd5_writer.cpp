// Frame checksums, in the layout of ffmpeg's framemd5 muxer: a header that
// names the stream, then one line a frame with the MD5 of its planar 4:2:0
// bytes. Beside ffmpeg's own of the same clip, only the #software line
// differs when the plug-in gave the clip's planes back.
#include <cinttypes>
#include <cstdio>

#include "convert/frame_converters.h"
#include "plugin/zarvo_version.h"
#include "tools/zarvo-host/cli/frame_size.h"
#include "tools/zarvo-host/output/frame_writer.h"
#include "tools/zarvo-host/output/md5.h"

namespace {

// "30000:1001" as "N/D", and its inverse: a frame's duration is one tick.
std::string Fraction(const std::string& ratio, bool inverse) {
    const size_t colon = ratio.find(':');
    const std::string num = ratio.substr(0, colon), den = ratio.substr(colon + 1);
    return inverse ? den + "/" + num : num + "/" + den;
}

class Framemd5Writer : public FrameWriter {
public:
    explicit Framemd5Writer(const OutputStream& stream)
        : stream_(stream), frameBytes_(static_cast<size_t>(PlanarFrameBytes(stream.width, stream.height))) {}

    bool Start(WriterSink& out) override {
        const VideoFormat& f = stream_.format;
        // An unknown aspect (0:0) is ffmpeg's 0/1.
        const std::string sar = f.aspect == "0:0" ? "0/1" : Fraction(f.aspect, false);
        const std::string header = std::string("#format: frame checksums\n#version: 2\n#hash: MD5\n") +
                                   "#software: zarvo-host " + ZARVO_VERSION + "\n#tb 0: " + Fraction(f.rate, true) +
                                   "\n#media_type 0: video\n#codec_id 0: rawvideo\n#dimensions 0: " +
                                   SizeText(stream_.width, stream_.height) + "\n#sar 0: " + sar +
                                   "\n#stream#, dts,        pts, duration,     size, hash\n";
        return out.Bytes(reinterpret_cast<const uint8_t*>(header.data()), header.size());
    }

    bool BeginFrame(WriterSink&) override {
        inFrame_ = 0;
        return true;
    }

    bool FrameBytes(const uint8_t* data, size_t bytes, WriterSink& out) override {
        md5_.Update(data, bytes);
        inFrame_ += bytes;
        if (inFrame_ < frameBytes_) return true;
        char line[128];
        const int length = std::snprintf(line, sizeof line, "0, %10" PRId64 ", %10" PRId64 ", %8d, %8zu, %s\n",
                                         index_, index_, 1, frameBytes_, md5_.HexDigest().c_str());
        ++index_;
        return out.FrameLine(reinterpret_cast<const uint8_t*>(line), static_cast<size_t>(length), frameBytes_);
    }

private:
    OutputStream stream_;
    size_t frameBytes_;
    size_t inFrame_ = 0;
    int64_t index_ = 0;
    Md5 md5_;
};

std::unique_ptr<FrameWriter> MakeFramemd5Writer(const OutputStream& stream) {
    return std::make_unique<Framemd5Writer>(stream);
}

// "1920x1080 yuv420p 30000/1001 framemd5 (an MD5 a frame, as ffmpeg -f
// framemd5 writes them)"
std::string Framemd5ReadBack(const OutputStream& stream, const std::string&) {
    return SizeText(stream.width, stream.height) + " yuv420p " + RateText(stream) +
           " framemd5 (an MD5 a frame, as ffmpeg -f framemd5 writes them)";
}

}  // namespace

extern const WriterEntry kFramemd5Writer = {"framemd5", ".framemd5",
                                            "an MD5 a frame, as ffmpeg -f framemd5 writes them", true, true,
                                            &MakeFramemd5Writer, &Framemd5ReadBack};
