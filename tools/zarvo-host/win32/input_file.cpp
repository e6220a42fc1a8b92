#include "tools/zarvo-host/win32/input_file.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include "tools/zarvo-host/win32/linux_calls.h"
#include "tools/zarvo-host/win32/what_opens.h"
#include "tools/zarvo-host/win32/wide_text.h"
#include "tools/zarvo-host/win32/windows_errors.h"

FILE* OpenInputFile(const std::string& input, int64_t& bytes, std::string& error) {
    bytes = -1;
    if (input == "-") {
        _setmode(_fileno(stdin), _O_BINARY);
        return stdin;
    }
    const std::wstring name = WideFromUtf8(input);
    const OpenTarget target = WhatNameOpens(name);
    if (target.kind == TargetKind::Folder) {
        error = "cannot read input " + input + ": it is a folder";
        return nullptr;
    }
    HANDLE file = INVALID_HANDLE_VALUE;
    if (target.kind == TargetKind::Fifo && !target.unixPath.empty()) {
        // Under Wine the server would open a FIFO without waiting for its
        // writer, and read its end at once.
        int unixError = 0;
        file = LinuxOpenFifo(target.unixPath, false, unixError);
        if (file == INVALID_HANDLE_VALUE) {
            error = "cannot read input " + input + ": the named pipe cannot be opened (Linux error " +
                    std::to_string(unixError) + ")";
            return nullptr;
        }
    } else {
        file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD systemError = GetLastError();
            error = "cannot read input " + input + ": " + WhyNotOpened(name, systemError);
            return nullptr;
        }
    }
    LARGE_INTEGER size;
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size)) bytes = size.QuadPart;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        error = "cannot read input " + input;
        return nullptr;
    }
    FILE* stream = _fdopen(fd, "rb");
    if (stream == nullptr) {
        _close(fd);
        error = "cannot read input " + input;
    }
    return stream;
}
