#include "tools/zarvo-host/session/plugin_output.h"

#include <fcntl.h>
#include <io.h>

#include "tools/zarvo-host/session/checked_output.h"
#include "tools/zarvo-host/win32/import_patch.h"
#include "tools/zarvo-host/wine/linux_calls.h"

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

// Into a pipe, smaller pieces let the reader start on a frame while the rest
// is written; scripts/bench-host measures the sizes beside ffmpeg.
constexpr DWORD kWritePiece = 1u << 13;

}  // namespace

PluginOutput* volatile PluginOutput::watched_ = nullptr;

PluginOutput::PluginOutput(const std::string& outputPath, const std::string& fifoPath, const OutputShape& shape,
                           ExportPhase& phase, Events events)
    : outputPath_(outputPath),
      fifoPath_(fifoPath),
      frames_(shape, [this](const uint8_t* data, size_t bytes) { return WriteAll(data, bytes); }),
      phase_(phase),
      events_(std::move(events)) {}

FILE* __cdecl PluginOutput::RedirectedFopen(const char* path, const char* mode) { return watched_->Open(path, mode); }

size_t __cdecl PluginOutput::RedirectedFwrite(const void* data, size_t size, size_t count, FILE* stream) {
    return watched_->Write(data, size, count, stream);
}

int __cdecl PluginOutput::RedirectedFclose(FILE* stream) { return watched_->Close(stream); }

bool PluginOutput::Watch(HMODULE plugin, std::string& error) {
    plugin_ = plugin;
    watched_ = this;
    fopen_ = reinterpret_cast<FopenCall>(
        PatchImport(plugin, "msvcrt.dll", "fopen", reinterpret_cast<void*>(&RedirectedFopen), error));
    if (fopen_ == nullptr) return false;
    fwrite_ = reinterpret_cast<FwriteCall>(
        PatchImport(plugin, "msvcrt.dll", "fwrite", reinterpret_cast<void*>(&RedirectedFwrite), error));
    if (fwrite_ == nullptr) return false;
    // A plug-in that never closes its file gets no trailer either.
    if (!ImportsFunction(plugin, "msvcrt.dll", "fclose")) return true;
    fclose_ = reinterpret_cast<FcloseCall>(
        PatchImport(plugin, "msvcrt.dll", "fclose", reinterpret_cast<void*>(&RedirectedFclose), error));
    return fclose_ != nullptr;
}

void PluginOutput::Restore() {
    std::string ignored;
    if (fopen_ != nullptr) PatchImport(plugin_, "msvcrt.dll", "fopen", reinterpret_cast<void*>(fopen_), ignored);
    if (fwrite_ != nullptr) PatchImport(plugin_, "msvcrt.dll", "fwrite", reinterpret_cast<void*>(fwrite_), ignored);
    if (fclose_ != nullptr) PatchImport(plugin_, "msvcrt.dll", "fclose", reinterpret_cast<void*>(fclose_), ignored);
    fopen_ = nullptr;
    fwrite_ = nullptr;
    fclose_ = nullptr;
    if (watched_ == this) watched_ = nullptr;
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

FILE* PluginOutput::Open(const char* path, const char* mode) {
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
    state_.opened = true;
    if (events_.opened) events_.opened();
    // A header that cannot be written shows as the first write's failure.
    phase_.BeginWrite();
    frames_.Start();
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

size_t PluginOutput::Write(const void* data, size_t size, size_t count, FILE* stream) {
    if (stream == nullptr || stream != stream_ || size == 0) return fwrite_(data, size, count, stream);
    if (count > SIZE_MAX / size) return 0;
    const int64_t framesBefore = frames_.framesTaken();
    phase_.BeginWrite();
    const bool wrote = frames_.Take(static_cast<const uint8_t*>(data), size * count);
    phase_.EndWrite();
    state_.bytesWritten = frames_.frameBytesWritten();
    if (wrote && frames_.framesTaken() > framesBefore && events_.frameWritten) events_.frameWritten();
    // fwrite's count: every item, or none once OUTPUT has failed.
    return wrote ? count : 0;
}

int PluginOutput::Close(FILE* stream) {
    if (stream == nullptr || stream != stream_) return fclose_(stream);
    phase_.BeginWrite();
    const bool ended = frames_.End();
    phase_.EndWrite();
    state_.bytesWritten = frames_.frameBytesWritten();
    stream_ = nullptr;
    handle_ = INVALID_HANDLE_VALUE;
    const int closed = fclose_(stream);
    return ended ? closed : EOF;
}
