// Raw planar 4:2:0: the plug-in's frames as they are, back to back, with no
// header; a reader must be told the size and the rate.
#include "tools/zarvo-host/cli/frame_size.h"
#include "tools/zarvo-host/cli/raw_names.h"
#include "tools/zarvo-host/cli/raw_read_back.h"
#include "tools/zarvo-host/output/frame_writer.h"

namespace {

std::unique_ptr<FrameWriter> MakeRawWriter(const OutputStream&) { return std::make_unique<FrameWriter>(); }

// "1920x1080 yuv420p 30000/1001 (ffmpeg -f rawvideo -pix_fmt yuv420p -s
// 1920x1080 -r 30000/1001 -i clip.zarvo)". The bytes say nothing of the
// picture either: the range the input gave, and a pixel aspect other
// than square.
std::string RawReadBackLine(const OutputStream& stream, const std::string& outputWord) {
    const VideoFormat& f = stream.format;
    std::string aspect = f.aspect;
    aspect[aspect.find(':')] = '/';
    const bool square = f.aspect == "1:1" || f.aspect == "0:0";
    const std::string rate = RateText(stream);
    return SizeText(stream.width, stream.height) + " yuv420p " +
           (RateUnknown(stream) ? "at a rate the input did not give" : rate) + " (" +
           RawReadBackCommand({stream.width, stream.height, rate, f.range, square ? "" : aspect}, outputWord) + ")" +
           (RateUnknown(stream) ? ", the clip's own rate for RATE" : "");
}

}  // namespace

extern const WriterEntry kRawWriter = {"raw", kRawExtensions, "raw planar 4:2:0, frames back to back, no header",
                                       false, false, &MakeRawWriter, &RawReadBackLine};
