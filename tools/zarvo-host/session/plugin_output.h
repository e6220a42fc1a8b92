// The plug-in's output file, seen from its imports. The session redirects
// the plug-in's fopen and fwrite (the plug-in's code stays as it is: it
// still opens, writes, flushes and closes), so that it knows, rather than
// guesses:
//  - whether the plug-in opened OUTPUT, and the system's reason when that
//    failed;
//  - how many bytes reached the file or standard output's reader, and the
//    system's reason when a write stopped short.
// The plug-in's writes to OUTPUT go straight to the file's handle, each one
// whole before the call returns: no frame waits in a C runtime buffer when
// the program ends at an interrupt. For OUTPUT "-" the plug-in is handed a
// name that is no file (kStdoutName) and its fopen of that name gives a
// stream on this process's own standard output. A FIFO's open waits for a
// reader, as a Unix program's does, where Wine's server would not. Every
// other path, stream and plug-in call goes through untouched.
#ifndef ZARVO_TOOLS_HOST_SESSION_PLUGIN_OUTPUT_H
#define ZARVO_TOOLS_HOST_SESSION_PLUGIN_OUTPUT_H

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/zarvo-host/cli/export_report.h"
#include "tools/zarvo-host/output/frame_output.h"

class ExportPhase;

// The outputPath for OUTPUT "-": '<' and '>' are in no Windows file name,
// so an fopen that were not redirected would fail, not make a file.
extern const char kStdoutName[];

struct PluginOutputState {
    bool openTried = false;
    bool opened = false;
    DWORD openError = 0;      // GetLastError after a failed fopen
    int64_t bytesWritten = 0;  // OUTPUT's frame bytes, without YUV4MPEG2's lines
    DWORD writeError = 0;     // GetLastError of the write that stopped short
};

class PluginOutput {
public:
    // `outputPath`: the ANSI path the plug-in is given; `fifoPath`: OUTPUT's
    // Unix name when it is a FIFO, else "".
    PluginOutput(const std::string& outputPath, const std::string& fifoPath, const OutputShape& shape,
                 ExportPhase& phase)
        : outputPath_(outputPath), fifoPath_(fifoPath), frames_(shape), phase_(phase) {}

    // Redirects `plugin`'s fopen and fwrite; Restore puts them back. False,
    // with the reason, when they cannot be redirected.
    bool Watch(HMODULE plugin, std::string& error);
    void Restore();

    const PluginOutputState& state() const { return state_; }

    // The redirected calls, for the session's import hooks. `opened` runs
    // once OUTPUT is open, before the first frame.
    FILE* Open(const char* path, const char* mode, bool& opened);
    size_t Write(const void* data, size_t size, size_t count, FILE* stream);

private:
    typedef FILE*(__cdecl* FopenCall)(const char*, const char*);
    typedef size_t(__cdecl* FwriteCall)(const void*, size_t, size_t, FILE*);

    FILE* OpenFifo(const char* mode);
    size_t WriteAll(const uint8_t* data, size_t bytes);
    ByteSink Sink();

    std::string outputPath_, fifoPath_;
    FrameOutput frames_;  // what OUTPUT gets of the plug-in's bytes
    ExportPhase& phase_;
    HMODULE plugin_ = nullptr;
    FopenCall fopen_ = nullptr;  // what the plug-in called before
    FwriteCall fwrite_ = nullptr;
    FILE* stream_ = nullptr;     // the plug-in's stream on OUTPUT
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    PluginOutputState state_;
};

// What a write error means for the report.
WriteFailure WriteFailureOf(DWORD error);

#endif
