#include "tools/zarvo-host/session/plugin_output.h"

#include <fcntl.h>
#include <io.h>

#include "tools/zarvo-host/session/export_phase.h"
#include "tools/zarvo-host/session/export_session.h"
#include "tools/zarvo-host/win32/import_patch.h"
#include "tools/zarvo-host/win32/linux_calls.h"

const char kStdoutName[] = "<standard output>";

namespace {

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

// The plug-in's calls carry no context: they reach the export through the
// session's one pointer.
FILE* __cdecl WatchedFopen(const char* path, const char* mode) {
    ExportSession& session = *ExportSession::Current();
    bool opened = false;
    FILE* stream = session.output().Open(path, mode, opened);
    if (opened) session.OutputOpened();
    return stream;
}

size_t __cdecl WatchedFwrite(const void* data, size_t size, size_t count, FILE* stream) {
    return ExportSession::Current()->output().Write(data, size, count, stream);
}

// Into a pipe, smaller pieces let the reader start on a frame while the rest
// is written: `-` into `cat` beside ffmpeg's own raw output, medians of
// interleaved rounds on one machine (an Intel Xeon under Wine), took 0.50,
// 0.64 and 0.78 of ffmpeg's time at 720x480, 1920x1088 and 3840x2160 in
// 8 KiB pieces; 0.55, 0.76, 0.99 in 16 KiB; 0.71, 0.89, 1.00 in 32 KiB;
// 0.74, 1.10, 1.22 in 64 KiB; 2 KiB was slower again. A file takes 8 KiB
// pieces as fast as 64 KiB ones.
constexpr DWORD kWritePiece = 1u << 13;

}  // namespace

bool PluginOutput::Watch(HMODULE plugin, std::string& error) {
    plugin_ = plugin;
    fopen_ = reinterpret_cast<FopenCall>(
        PatchImport(plugin, "msvcrt.dll", "fopen", reinterpret_cast<void*>(&WatchedFopen), error));
    if (fopen_ == nullptr) return false;
    fwrite_ = reinterpret_cast<FwriteCall>(
        PatchImport(plugin, "msvcrt.dll", "fwrite", reinterpret_cast<void*>(&WatchedFwrite), error));
    return fwrite_ != nullptr;
}

void PluginOutput::Restore() {
    std::string ignored;
    if (fopen_ != nullptr) PatchImport(plugin_, "msvcrt.dll", "fopen", reinterpret_cast<void*>(fopen_), ignored);
    if (fwrite_ != nullptr) PatchImport(plugin_, "msvcrt.dll", "fwrite", reinterpret_cast<void*>(fwrite_), ignored);
    fopen_ = nullptr;
    fwrite_ = nullptr;
}

// A stream on the FIFO once a reader has opened it. Ctrl-C meanwhile ends
// the program at once: nothing is written yet.
FILE* PluginOutput::OpenFifo(const char* mode) {
    int unixError = 0;
    phase_.BeginWait();
    const HANDLE handle = LinuxOpenFifo(fifoPath_, true, unixError);
    phase_.EndWait();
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

FILE* PluginOutput::Open(const char* path, const char* mode, bool& opened) {
    opened = false;
    if (path == nullptr || outputPath_ != path) return fopen_(path, mode);
    state_.openTried = true;
    SetLastError(0);
    FILE* stream = outputPath_ == kStdoutName ? OpenStdout() : !fifoPath_.empty() ? OpenFifo(mode) : fopen_(path, mode);
    if (stream == nullptr) {
        state_.openError = GetLastError();
        return nullptr;
    }
    stream_ = stream;
    handle_ = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    state_.opened = opened = true;
    // A header that cannot be written shows as the first write's failure.
    phase_.BeginWrite();
    frames_.Start(Sink());
    phase_.EndWrite();
    return stream;
}

// All of `bytes`, in calls the system may cut short; what it took.
size_t PluginOutput::WriteAll(const uint8_t* data, size_t bytes) {
    size_t took = 0;
    while (took < bytes) {
        const size_t left = bytes - took;
        const DWORD chunk = left > kWritePiece ? kWritePiece : static_cast<DWORD>(left);
        DWORD wrote = 0;
        if (!WriteFile(handle_, data + took, chunk, &wrote, nullptr) || wrote == 0) {
            const DWORD error = GetLastError();
            state_.writeError = error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT;
            break;
        }
        took += wrote;
    }
    return took;
}

ByteSink PluginOutput::Sink() {
    return [this](const uint8_t* data, size_t bytes) { return WriteAll(data, bytes); };
}

size_t PluginOutput::Write(const void* data, size_t size, size_t count, FILE* stream) {
    if (stream == nullptr || stream != stream_ || size == 0) return fwrite_(data, size, count, stream);
    if (count > SIZE_MAX / size) return 0;
    phase_.BeginWrite();
    const bool wrote = frames_.Take(static_cast<const uint8_t*>(data), size * count, Sink());
    phase_.EndWrite();
    state_.bytesWritten = frames_.frameBytesWritten();
    // fwrite's count: every item, or none once OUTPUT has failed.
    return wrote ? count : 0;
}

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
