/*
 * Sends text to a console as UTF-16; when the stream is no console, or the console write fails,
 * the bytes go through the C stream instead. Only that second path records failures, and the first
 * one sticks. Callers of each accessor at the end share one sink and its state.
 */
#include "tools/zarvo-host/win32/console_text.h"

#include <windows.h>
#include <io.h>


#include "tools/zarvo-host/win32/wide_text.h"
#include "tools/zarvo-host/win32/wine_bridge.h"
#include "tools/zarvo-host/wine/unix_locale.h"

void ConsoleTextSink::Write(const std::string& utf8) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream_)));
    DWORD mode;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        // WriteConsoleW bypasses the stream's buffer, so earlier buffered text must go out first
        // to keep its order.
        std::fflush(stream_);
        const std::wstring wide = WideFromUtf8(utf8);
        DWORD written = 0;
        if (WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) {
            NoteUnshownText(utf8);
            return;
        }
    }
    // Cleared so that a stale code is not taken for this write's; a failure that leaves 0 becomes
    // ERROR_WRITE_FAULT, since failure_ 0 means none.
    SetLastError(0);
    const bool wrote = std::fwrite(utf8.data(), 1, utf8.size(), stream_) == utf8.size() && std::fflush(stream_) == 0;
    if (wrote && failure_ == 0) tookSome_ = true;
    if (!wrote && failure_ == 0) {
        const DWORD error = GetLastError();
        failure_ = error != 0 ? error : ERROR_WRITE_FAULT;
    }
}

void ConsoleTextSink::NoteUnshownText(const std::string& utf8) {
    // Waits for text that ends its line, so the note never lands mid-line.
    if (noted_ || !UnderWine() || utf8.empty() || utf8.back() != '\n') return;
    if (IsAscii(WideFromUtf8(utf8))) return;
    const std::string locale = EnvironmentCharacterLocale();
    if (IsUtf8Locale(locale)) return;
    noted_ = true;
    const std::wstring note = L"zarvo-host: note: the terminal's locale (" + WideFromUtf8(locale) +
                              L") is not UTF-8, so Wine's console shows Japanese as '?'; run with LC_ALL=C.UTF-8 "
                              L"(or ja_JP.UTF-8) to read it\n";
    DWORD written = 0;
    WriteConsoleW(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream_))), note.data(),
                  static_cast<DWORD>(note.size()), &written, nullptr);
}

StatusLines& StandardErrorLines() {
    static ConsoleTextSink text(stderr);
    static StatusLines lines(text);
    return lines;
}

ConsoleTextSink& StandardOutputText() {
    static ConsoleTextSink text(stdout);
    return text;
}
