// zarvo-host --probe FILE [--size WxH] [--verbose]: what a raw 4:2:0 file
// tells of its frame size, on standard output, and the command that reads
// it. Exit 0 when sure (or when the size given fits and the picture agrees),
// 1 when not.
#ifndef ZARVO_TOOLS_ZARVO_HOST_PROBE_PROBE_COMMAND_H
#define ZARVO_TOOLS_ZARVO_HOST_PROBE_PROBE_COMMAND_H

#include <string>
#include <vector>

#include "tools/zarvo-host/cli/host_options.h"
#include "tools/zarvo-host/input/frame_size_probe.h"

struct ProbeAnswer {
    std::vector<std::string> lines;  // for standard output
    int status = 1;
};

// The lines for `probe` of the file the user named `fileWord` (one word of
// their shell), which the system names `systemWord`.
ProbeAnswer DescribeProbe(const SizeProbe& probe, const HostOptions& options, const std::string& fileWord,
                          const std::string& systemWord);

// Opens options.probe, probes it, and prints the answer; the exit status.
int RunProbe(const HostOptions& options);

#endif
