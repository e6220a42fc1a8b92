// zarvo-host --probe FILE [--size WxH] [--verbose]: opens FILE and prints
// what it tells of its frame size (probe_answer.h).
#ifndef ZARVO_TOOLS_ZARVO_HOST_PROBE_PROBE_COMMAND_H
#define ZARVO_TOOLS_ZARVO_HOST_PROBE_PROBE_COMMAND_H

#include "tools/zarvo-host/cli/host_options.h"

// The exit status.
int RunProbe(const HostOptions& options);

#endif
