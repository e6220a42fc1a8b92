/*
 * Turns Windows error codes into words for messages and into the kinds of write failure that a
 * report tells apart. Common codes have fixed wording; the rest get the system's text with the
 * number after it, or the number alone when the system has no text.
 */
#include "tools/zarvo-host/win32/windows_errors.h"

#include "tools/zarvo-host/win32/wide_text.h"

std::string ExplainWindowsError(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_MOD_NOT_FOUND: return "file not found";
    case ERROR_PATH_NOT_FOUND: return "folder not found";
    case ERROR_ACCESS_DENIED: return "access denied";
    case ERROR_SHARING_VIOLATION: return "the file is in use by another program";
    case ERROR_BAD_EXE_FORMAT: return "not a 32-bit Windows DLL";
    case ERROR_INVALID_NAME: return "not a valid file name";
    default: break;
    }
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the call stores a buffer of its own in text, hence the cast of its
    // address and the LocalFree below. IGNORE_INSERTS leaves marks such as %1 as they are, since
    // no arguments are passed.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words = length > 0 ? std::wstring(text, length) : std::wstring();
    if (text != nullptr) LocalFree(text);
    // System texts usually end in a full stop and a line break, which would split the message
    // before the number.
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L' ' ||
                              words.back() == L'.')) {
        words.pop_back();
    }
    const std::string number = "Windows error " + std::to_string(error);
    return words.empty() ? number : Utf8FromWide(words) + " (" + number + ")";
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
