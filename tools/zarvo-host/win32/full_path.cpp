/*
 * Gets full path names from the system in buffers sized to fit, or an empty string when it gives
 * none.
 */
#include "tools/zarvo-host/win32/full_path.h"

#include <windows.h>

#include <vector>

std::wstring FullPathOf(const std::wstring& path) {
    // This count includes the terminating null, the second call's does not: C:\a needs 5, then
    // returns 4. Hence `length < needed` means it fitted.
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return std::wstring();
    std::vector<wchar_t> full(needed);
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    return length > 0 && length < needed ? std::wstring(full.data(), length) : std::wstring();
}

std::wstring ModulePath(HMODULE module) {
    // Long paths do not fit MAX_PATH: grow until the name is not cut.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::wstring();
        // A cut name returns the whole buffer size, so 260 of 260 means trying again with 520.
        if (n < buffer.size()) return std::wstring(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring ProgramPath() { return ModulePath(nullptr); }
