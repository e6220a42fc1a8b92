// The plug-in's OUTPUT, seen from its redirected fopen, fwrite and fclose.
// Its writes reach the file's handle whole before the call returns, so no
// frame waits in a buffer when an interrupt ends the program.
#ifndef ZARVO_TOOLS_ZARVO_HOST_SESSION_PLUGIN_OUTPUT_H
#define ZARVO_TOOLS_ZARVO_HOST_SESSION_PLUGIN_OUTPUT_H

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "tools/zarvo-host/cli/export_report.h"
#include "tools/zarvo-host/win32/windows_errors.h"
#include "tools/zarvo-host/output/frame_cutter.h"
#include "tools/zarvo-host/session/export_phase.h"

struct PluginOutputState {
    bool openTried = false;
    bool opened = false;
    DWORD openError = 0;       // GetLastError after a failed fopen
    int64_t bytesWritten = 0;  // OUTPUT's frame bytes, without a format's own lines
    DWORD writeError = 0;      // GetLastError of the write that stopped short
};

class PluginOutput {
public:
    // What the export hears of its output: `opened` once OUTPUT is open,
    // before the first frame; `frameWritten` after each write that ended a
    // whole frame.
    struct Events {
        std::function<void()> opened;
        std::function<void()> frameWritten;
    };
    // `outputPath`: the ANSI path the plug-in is given; `fifoPath`: OUTPUT's
    // Unix name when it is a FIFO, else "".
    PluginOutput(const std::string& outputPath, const std::string& fifoPath, const OutputShape& shape,
                 ExportPhase& phase, Events events);

    // Redirects `plugin`'s fopen, fwrite and fclose; Restore puts them
    // back. False, with the reason, when they cannot be redirected.
    bool Watch(HMODULE plugin, std::string& error);
    void Restore();

    const PluginOutputState& state() const { return state_; }

    // What the redirected calls do.
    FILE* Open(const char* path, const char* mode);
    size_t Write(const void* data, size_t size, size_t count, FILE* stream);
    int Close(FILE* stream);

private:
    typedef FILE*(__cdecl* FopenCall)(const char*, const char*);
    typedef size_t(__cdecl* FwriteCall)(const void*, size_t, size_t, FILE*);
    typedef int(__cdecl* FcloseCall)(FILE*);
    static FILE* __cdecl RedirectedFopen(const char* path, const char* mode);
    static size_t __cdecl RedirectedFwrite(const void* data, size_t size, size_t count, FILE* stream);
    static int __cdecl RedirectedFclose(FILE* stream);

    FILE* OpenFifo(const char* mode);
    size_t WriteAll(const uint8_t* data, size_t bytes);

    static PluginOutput* volatile watched_;  // the imports carry no context
    std::string outputPath_, fifoPath_;
    FrameCutter frames_;  // what OUTPUT gets of the plug-in's bytes
    ExportPhase& phase_;
    Events events_;
    HMODULE plugin_ = nullptr;
    FopenCall fopen_ = nullptr;  // what the plug-in called before
    FwriteCall fwrite_ = nullptr;
    FcloseCall fclose_ = nullptr;
    FILE* stream_ = nullptr;     // the plug-in's stream on OUTPUT
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    PluginOutputState state_;
};

#endif
