#include "tools/zarvo-host/session/plugin_output.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "tools/zarvo-host/win32/import_patch.h"
#include "tools/zarvo-host/win32/interrupt.h"
#include "tools/zarvo-host/win32/linux_calls.h"

const char kStdoutName[] = "<standard output>";

namespace {

typedef FILE*(__cdecl* FopenCall)(const char*, const char*);
typedef size_t(__cdecl* FwriteCall)(const void*, size_t, size_t, FILE*);

// The plug-in's calls carry no context: one export at a time.
struct Watch {
    std::string outputPath;
    std::string fifoPath;
    void (*onOpen)() = nullptr;
    FopenCall fopen = nullptr;    // what the plug-in called before
    FwriteCall fwrite = nullptr;
    FILE* stream = nullptr;       // the plug-in's stream on OUTPUT
    HANDLE handle = INVALID_HANDLE_VALUE;
    PluginOutputState state;
} watch;

FILE* OpenStdout() {
    // A stream of its own on a duplicate of standard output, so that the
    // plug-in's fclose closes only that.
    const int fd = _dup(_fileno(stdout));
    if (fd < 0) return nullptr;
    _setmode(fd, _O_BINARY);
    FILE* stream = _fdopen(fd, "wb");
    if (stream == nullptr) _close(fd);
    return stream;
}

// A stream on the FIFO once a reader has opened it. Ctrl-C meanwhile ends
// the program at once: nothing is written yet.
FILE* OpenFifo(const char* mode) {
    int unixError = 0;
    BeginInputWait();
    const HANDLE handle = LinuxOpenFifo(watch.fifoPath, true, unixError);
    EndInputWait();
    if (handle == INVALID_HANDLE_VALUE) {
        SetLastError(unixError == kLinuxNoSuchFile ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    FILE* stream = _fdopen(fd, mode);
    if (stream == nullptr) _close(fd);
    return stream;
}

FILE* __cdecl WatchedFopen(const char* path, const char* mode) {
    if (path == nullptr || watch.outputPath != path) return watch.fopen(path, mode);
    watch.state.openTried = true;
    SetLastError(0);
    FILE* stream = watch.outputPath == kStdoutName ? OpenStdout()
                   : !watch.fifoPath.empty()      ? OpenFifo(mode)
                                                  : watch.fopen(path, mode);
    if (stream == nullptr) {
        watch.state.openError = GetLastError();
        return nullptr;
    }
    watch.stream = stream;
    watch.handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    watch.state.opened = true;
    if (watch.onOpen != nullptr) watch.onOpen();
    return stream;
}

// A pipe holds 64 KiB: a 3 MB frame written into one in pieces of that size
// went through about a fifth faster than in one call, and a file does not
// mind.
constexpr DWORD kWritePiece = 1u << 16;

// All of `bytes`, in calls the system may cut short. Counts what it took.
bool WriteAll(const uint8_t* data, size_t bytes) {
    while (bytes > 0) {
        const DWORD chunk = bytes > kWritePiece ? kWritePiece : static_cast<DWORD>(bytes);
        DWORD wrote = 0;
        if (!WriteFile(watch.handle, data, chunk, &wrote, nullptr) || wrote == 0) {
            const DWORD error = GetLastError();
            watch.state.writeError = error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT;
            return false;
        }
        watch.state.bytesWritten += wrote;
        data += wrote;
        bytes -= wrote;
    }
    return true;
}

size_t __cdecl WatchedFwrite(const void* data, size_t size, size_t count, FILE* stream) {
    if (stream == nullptr || stream != watch.stream || size == 0) return watch.fwrite(data, size, count, stream);
    if (count > SIZE_MAX / size) return 0;
    const int64_t before = watch.state.bytesWritten;
    BeginWrite();
    WriteAll(static_cast<const uint8_t*>(data), size * count);
    EndWrite();
    // fwrite's count: the whole items written.
    return static_cast<size_t>((watch.state.bytesWritten - before) / static_cast<int64_t>(size));
}

}  // namespace

bool WatchPluginOutput(HMODULE plugin, const std::string& outputPath, const std::string& fifoPath,
                       void (*onOpen)(), std::string& error) {
    watch = Watch();
    watch.outputPath = outputPath;
    watch.fifoPath = fifoPath;
    watch.onOpen = onOpen;
    watch.fopen = reinterpret_cast<FopenCall>(
        PatchImport(plugin, "msvcrt.dll", "fopen", reinterpret_cast<void*>(&WatchedFopen), error));
    if (watch.fopen == nullptr) return false;
    watch.fwrite = reinterpret_cast<FwriteCall>(
        PatchImport(plugin, "msvcrt.dll", "fwrite", reinterpret_cast<void*>(&WatchedFwrite), error));
    return watch.fwrite != nullptr;
}

const PluginOutputState& PluginOutput() { return watch.state; }

WriteFailure WriteFailureOf(DWORD error) {
    switch (error) {
    case ERROR_SUCCESS: return WriteFailure::None;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return WriteFailure::DiskFull;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED: return WriteFailure::ReaderGone;
    default: return WriteFailure::Other;
    }
}
