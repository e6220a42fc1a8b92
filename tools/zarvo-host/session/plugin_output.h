// The plug-in's output file, seen from its imports. zarvo-host redirects the
// plug-in's fopen and fwrite (the plug-in's code stays as it is: it still
// opens, writes, flushes and closes), so that it knows, rather than guesses:
//  - whether the plug-in opened OUTPUT, and the system's reason when that
//    failed;
//  - how many bytes reached the file or standard output's reader, and the
//    system's reason when a write stopped short.
// The plug-in's writes to OUTPUT go straight to the file's handle, each one
// whole before the call returns: no frame waits in a C runtime buffer when
// the program ends at an interrupt. For OUTPUT "-" the plug-in is handed a
// name that is no file (kStdoutName) and its fopen of that name gives a
// stream on this process's own standard output. Every other path, stream and
// plug-in call goes through untouched.
#ifndef ZARVO_TOOLS_HOST_PLUGIN_OUTPUT_H
#define ZARVO_TOOLS_HOST_PLUGIN_OUTPUT_H

#include <windows.h>

#include <cstdint>
#include <string>

#include "tools/zarvo-host/cli/export_report.h"

// The outputPath for OUTPUT "-": '<' and '>' are in no Windows file name,
// so an fopen that were not redirected would fail, not make a file.
extern const char kStdoutName[];

struct PluginOutputState {
    bool openTried = false;
    bool opened = false;
    DWORD openError = 0;      // GetLastError after a failed fopen
    int64_t bytesWritten = 0;
    DWORD writeError = 0;     // GetLastError of the write that stopped short
};

// Redirects `plugin`'s fopen and fwrite for an export to `outputPath` (the
// ANSI path the plug-in is given). `fifoPath`, when not empty, is OUTPUT's
// Unix name as a FIFO: its open waits for a reader, as a Unix program's
// does, where Wine's server would not. `onOpen` runs once OUTPUT is open,
// just before the first frame. False, with the reason, when the imports
// cannot be redirected.
bool WatchPluginOutput(HMODULE plugin, const std::string& outputPath, const std::string& fifoPath,
                       void (*onOpen)(), std::string& error);

const PluginOutputState& PluginOutput();

// What a write error means for the report.
WriteFailure WriteFailureOf(DWORD error);

#endif
