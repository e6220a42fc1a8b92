#include "tools/zarvo-host/stdout_relay.h"

#include <vector>

#include "tools/zarvo-host/windows_errors.h"

bool StdoutRelay::Start(std::string& error) {
    path_ = "\\\\.\\pipe\\zarvo-host-" + std::to_string(GetCurrentProcessId());
    // One instance, inbound only: the plug-in is its only writer.
    pipe_ = CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_FIRST_PIPE_INSTANCE,
                             PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 0, 1 << 20, 0, nullptr);
    if (pipe_ == INVALID_HANDLE_VALUE) {
        error = "cannot make the pipe to standard output: " + ExplainWindowsError(GetLastError());
        return false;
    }
    thread_ = std::thread(&StdoutRelay::Copy, this);
    return true;
}

void StdoutRelay::Copy() {
    // The plug-in may have connected before this thread got here
    // (ERROR_PIPE_CONNECTED), or even written everything and closed its end
    // (ERROR_NO_DATA): what it wrote is waiting in the pipe either way.
    if (!ConnectNamedPipe(pipe_, nullptr)) {
        const DWORD error = GetLastError();
        if (error != ERROR_PIPE_CONNECTED && error != ERROR_NO_DATA) return;
    }
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    std::vector<char> buffer(1 << 20);
    DWORD got = 0;
    while (ReadFile(pipe_, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0) {
        for (DWORD done = 0; done < got;) {
            DWORD wrote = 0;
            if (!WriteFile(out, buffer.data() + done, got - done, &wrote, nullptr) || wrote == 0) {
                // The reader is gone. Closing our end makes the plug-in's next
                // write fail, so that it stops with its write error.
                readerGone_ = true;
                DisconnectNamedPipe(pipe_);
                return;
            }
            done += wrote;
        }
    }
}

void StdoutRelay::Finish() {
    if (!thread_.joinable()) return;
    // A plug-in that refused the export never opened the pipe: connect and
    // leave, so that the relay stops waiting for it.
    const HANDLE self = CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (self != INVALID_HANDLE_VALUE) CloseHandle(self);
    thread_.join();
    CloseHandle(pipe_);
    pipe_ = INVALID_HANDLE_VALUE;
}
