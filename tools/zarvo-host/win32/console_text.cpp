#include "tools/zarvo-host/win32/console_text.h"

#include <windows.h>
#include <io.h>

#include "tools/zarvo-host/win32/wide_text.h"

void ConsoleTextSink::Write(const std::string& utf8) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream_)));
    DWORD mode;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        std::fflush(stream_);
        const std::wstring wide = WideFromUtf8(utf8);
        DWORD written = 0;
        if (WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) return;
    }
    std::fwrite(utf8.data(), 1, utf8.size(), stream_);
    std::fflush(stream_);
}

StatusLines& StandardErrorLines() {
    static ConsoleTextSink text(stderr);
    static StatusLines lines(text);
    return lines;
}

TextSink& StandardOutputText() {
    static ConsoleTextSink text(stdout);
    return text;
}
