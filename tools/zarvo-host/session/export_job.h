// One export, as the preflight found it and the session runs it: the one
// record, passed as it is.
#ifndef ZARVO_TOOLS_ZARVO_HOST_SESSION_EXPORT_JOB_H
#define ZARVO_TOOLS_ZARVO_HOST_SESSION_EXPORT_JOB_H

#include <memory>
#include <string>

#include "tools/zarvo-host/cli/host_options.h"
#include "tools/zarvo-host/input/frame_source.h"
#include "tools/zarvo-host/loader/plugin_loader.h"
#include "tools/zarvo-host/output/frame_cutter.h"
#include "tools/zarvo-host/session/checked_output.h"

struct ExportJob {
    HostOptions options;                  // the command line
    LoadedPlugin plugin;
    CheckedOutput output;                 // what the plug-in is handed for OUTPUT
    std::unique_ptr<FrameSource> source;  // padded for the plug-in with --pad
    OutputShape shape;                    // the plug-in's frames, OUTPUT's, and its writer
    bool terminal = false;                // standard error is a terminal
    int columns = 80;                     // its width
    // The line that reads OUTPUT back, made once it is written (by the
    // printed commands' own code); nullptr for none.
    std::string (*readBackLine)(const ExportJob& job) = nullptr;
};

#endif
