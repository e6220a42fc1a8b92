#include "tools/zarvo-host/win32/input_file.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include "tools/zarvo-host/wine/linux_calls.h"
#include "tools/zarvo-host/win32/what_opens.h"
#include "tools/zarvo-host/win32/wide_text.h"
#include "tools/zarvo-host/win32/windows_errors.h"

namespace {

// The handle to read --input through; INVALID_HANDLE_VALUE with the reason.
HANDLE OpenForReading(const std::wstring& name, const OpenTarget& target, std::string& error) {
    if (target.kind == TargetKind::Fifo && !target.unixPath.empty()) {
        // Under Wine the server would open a FIFO without waiting for its
        // writer, and read its end at once.
        int unixError = 0;
        const HANDLE fifo = LinuxOpenFifo(target.unixPath, false, unixError);
        if (fifo == INVALID_HANDLE_VALUE) {
            error = "the named pipe cannot be opened (Linux error " + std::to_string(unixError) + ")";
        }
        return fifo;
    }
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD systemError = GetLastError();
        error = WhyNotOpened(name, systemError);
    }
    return file;
}

// A C stream on the handle, which it then owns; nullptr when none can be
// made (the handle is closed).
FILE* StreamOn(HANDLE file) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        return nullptr;
    }
    FILE* stream = _fdopen(fd, "rb");
    if (stream == nullptr) _close(fd);
    return stream;
}

}  // namespace

FILE* OpenInputFile(const std::string& input, int64_t& bytes, std::string& error) {
    bytes = -1;
    if (input == "-") {
        _setmode(_fileno(stdin), _O_BINARY);
        return stdin;
    }
    const std::wstring name = WideFromUtf8(input);
    const OpenTarget target = WhatNameOpens(name);
    std::string reason = target.kind == TargetKind::Folder ? "it is a folder" : "";
    const HANDLE file = reason.empty() ? OpenForReading(name, target, reason) : INVALID_HANDLE_VALUE;
    if (file == INVALID_HANDLE_VALUE) {
        error = "cannot read input " + input + ": " + reason;
        return nullptr;
    }
    LARGE_INTEGER size;
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size)) bytes = size.QuadPart;
    FILE* stream = StreamOn(file);
    if (stream == nullptr) error = "cannot read input " + input;
    return stream;
}
