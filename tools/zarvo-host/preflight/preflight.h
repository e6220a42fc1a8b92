// Everything that can refuse a command line before an export, run from one
// place in the order a user meets it: the locale, the options, the plug-in,
// sizes, names, the input and --pad. It yields the one record of the job.
#ifndef ZARVO_TOOLS_ZARVO_HOST_PREFLIGHT_PREFLIGHT_H
#define ZARVO_TOOLS_ZARVO_HOST_PREFLIGHT_PREFLIGHT_H

#include <string>

#include "tools/zarvo-host/cli/exit_status.h"
#include "tools/zarvo-host/session/export_job.h"

struct Refusal {
    std::string message;
    int status = kExitUsage;
};

// The command line, as it was typed, into options. False, with the reason,
// when it is no command.
bool ReadCommandLine(int argc, wchar_t** argv, HostOptions& options, Refusal& refusal);

enum class Plan { Refuse, Describe, Export };

// What the options in `job` ask for, once they are read. Describe (--about,
// --version): `job` holds the loaded plug-in too. Export: `job` is whole.
// Refuse: `refusal` says why.
Plan Preflight(ExportJob& job, Refusal& refusal);

#endif
