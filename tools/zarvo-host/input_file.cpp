/*
 * Opens the input as a binary stdio stream: standard input for "-", otherwise a file opened
 * through the wide Windows calls, so that UTF-8 names work. The size is reported only for a file
 * on disk and stays -1 for pipes and devices.
 */
#include "tools/zarvo-host/input_file.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include "tools/zarvo-host/wide_text.h"
#include "tools/zarvo-host/windows_errors.h"

FILE* OpenInputFile(const std::string& input, int64_t& bytes, std::string& error) {
    bytes = -1;
    if (input == "-") {
        // Text mode would turn CR LF into LF and take a Ctrl-Z byte as the end, which corrupts raw
        // frames.
        _setmode(_fileno(stdin), _O_BINARY);
        return stdin;
    }
    const std::wstring name = WideFromUtf8(input);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = "cannot read input " + input + ": it is a folder";
        return nullptr;
    }
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = "cannot read input " + input + ": " + ExplainWindowsError(GetLastError());
        return nullptr;
    }
    LARGE_INTEGER size;
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size)) bytes = size.QuadPart;
    // From here the descriptor owns the handle, and later the stream owns the descriptor, so each
    // failure closes only the outermost owner.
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
