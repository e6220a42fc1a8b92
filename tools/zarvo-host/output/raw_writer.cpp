// Raw planar 4:2:0: the plug-in's frames as they are, back to back, with no
// header; a reader must be told the size and the rate.
#include "tools/zarvo-host/cli/frame_size.h"
#include "tools/zarvo-host/output/frame_writer.h"

namespace {

std::unique_ptr<FrameWriter> MakeRawWriter(const OutputStream&) { return std::make_unique<FrameWriter>(); }

// "1920x1080 yuv420p 30000/1001 (ffmpeg -f rawvideo -pix_fmt yuv420p -s
// 1920x1080 -r 30000/1001 -i clip.zarvo)"
std::string RawReadBack(const OutputStream& stream, const std::string& output) {
    const std::string size = SizeText(stream.width, stream.height), rate = RateText(stream);
    return size + " yuv420p " + rate + " (ffmpeg -f rawvideo -pix_fmt yuv420p -s " + size + " -r " + rate + " -i " +
           CommandWord(output) + ")";
}

}  // namespace

extern const WriterEntry kRawWriter = {"raw", ".zarvo .yuv", "raw planar 4:2:0, frames back to back, no header",
                                       false, false, &MakeRawWriter, &RawReadBack};
