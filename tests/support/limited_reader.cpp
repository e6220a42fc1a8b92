#include "tests/support/limited_reader.h"

#include <algorithm>
#include <stdexcept>

#include "tests/support/temp_files.h"

#ifdef _WIN32
#include <windows.h>

namespace {
HANDLE pipeHandle = INVALID_HANDLE_VALUE;

void ConnectAndLeave(const std::string& path) {
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}
}  // namespace

LimitedReader::LimitedReader(size_t bytes) {
    static int serial = 0;
    path_ = "\\\\.\\pipe\\zarvo-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
    pipeHandle = CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0,
                                  65536, 0, nullptr);
    if (pipeHandle == INVALID_HANDLE_VALUE) throw std::runtime_error("CreateNamedPipe failed");
    reader_ = std::thread(&LimitedReader::Read, this, bytes);
}

void LimitedReader::Read(size_t bytes) {
    ConnectNamedPipe(pipeHandle, nullptr);
    uint8_t chunk[65536];
    while (received_.size() < bytes) {
        const DWORD want = static_cast<DWORD>(std::min(sizeof chunk, bytes - received_.size()));
        DWORD got = 0;
        if (!ReadFile(pipeHandle, chunk, want, &got, nullptr) || got == 0) break;
        received_.insert(received_.end(), chunk, chunk + got);
    }
    // The writer's next write finds no reader.
    DisconnectNamedPipe(pipeHandle);
    CloseHandle(pipeHandle);
    pipeHandle = INVALID_HANDLE_VALUE;
}

#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {
void ConnectAndLeave(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
}
}  // namespace

LimitedReader::LimitedReader(size_t bytes) : path_(TempPath("fifo")) {
    // A write to a pipe without a reader must fail, not end the test program.
    signal(SIGPIPE, SIG_IGN);
    if (mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    reader_ = std::thread(&LimitedReader::Read, this, bytes);
}

void LimitedReader::Read(size_t bytes) {
    const int fd = open(path_.c_str(), O_RDONLY);
    if (fd < 0) return;
    uint8_t chunk[65536];
    while (received_.size() < bytes) {
        const ssize_t got = read(fd, chunk, std::min(sizeof chunk, bytes - received_.size()));
        if (got <= 0) break;
        received_.insert(received_.end(), chunk, chunk + got);
    }
    close(fd);
}

#endif

const std::vector<uint8_t>& LimitedReader::Received() {
    if (reader_.joinable()) {
        // A reader still waiting for a writer that never came (the code under
        // test failed before it opened the path) is let go by one that
        // connects and leaves at once.
        ConnectAndLeave(path_);
        reader_.join();
    }
    return received_;
}

LimitedReader::~LimitedReader() {
    Received();
#ifndef _WIN32
    std::remove(path_.c_str());
#endif
}
