#include "tools/zarvo-host/cli/raw_read_back.h"

#include "tools/zarvo-host/cli/frame_size.h"

std::string RawReadBackCommand(const RawReadBack& frames, const std::string& fileWord) {
    const std::string range = frames.range == "FULL"      ? " -color_range pc"
                              : frames.range == "LIMITED" ? " -color_range tv"
                                                          : "";
    return "ffmpeg -f rawvideo -pix_fmt yuv420p" + range + " -s " + SizeText(frames.width, frames.height) +
           (frames.rate.empty() ? "" : " -r " + frames.rate) + " -i " + fileWord +
           (frames.aspect.empty() ? "" : " -vf setsar=" + frames.aspect);
}
