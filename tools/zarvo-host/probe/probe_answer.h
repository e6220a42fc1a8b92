// The lines `zarvo-host --probe FILE [--size WxH] [--verbose]` prints on
// standard output, and its exit status: 0 when the picture bears a size
// out, 1 when it does not (cannot tell, refuted, or neither).
#ifndef ZARVO_TOOLS_ZARVO_HOST_PROBE_PROBE_ANSWER_H
#define ZARVO_TOOLS_ZARVO_HOST_PROBE_PROBE_ANSWER_H

#include <string>
#include <vector>

#include "tools/zarvo-host/cli/host_options.h"
#include "tools/zarvo-host/probe/frame_size_probe.h"

struct ProbeAnswer {
    std::vector<std::string> lines;  // for standard output
    int status = 1;
};

// The file as the user named it (`fileWord`, one word of their shell) and as
// ffmpeg is to be given it (`systemWord`).
ProbeAnswer DescribeProbe(const SizeProbe& probe, const HostOptions& options, const std::string& fileWord,
                          const std::string& systemWord);
ProbeAnswer DescribeCheck(const SizeCheck& check, const HostOptions& options, const std::string& fileWord,
                          const std::string& systemWord);

// The lines for a file that starts as a stream of a known format does, and
// the command that reads it; empty when `head` starts as none.
std::vector<std::string> KnownFormatLines(const std::string& head, const std::string& fileWord,
                                          const std::string& systemWord);

#endif
