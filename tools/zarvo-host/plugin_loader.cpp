#include "tools/zarvo-host/plugin_loader.h"

#include <vector>

#include "tools/zarvo-host/windows_errors.h"

std::wstring ProgramPath() {
    // Long paths do not fit MAX_PATH: grow until the name is not cut.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::wstring();
        if (n < buffer.size()) return std::wstring(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring DefaultPluginPath() {
    const std::wstring program = ProgramPath();
    const size_t slash = program.find_last_of(L"\\/");
    return (slash == std::wstring::npos ? std::wstring() : program.substr(0, slash + 1)) + L"zarvo.auo";
}

bool ResolvePluginPath(const std::wstring& path, std::wstring& full, std::string& error) {
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        error = ExplainWindowsError(GetLastError());
        return false;
    }
    std::vector<wchar_t> buffer(needed);
    const DWORD n = GetFullPathNameW(path.c_str(), needed, buffer.data(), nullptr);
    full.assign(buffer.data(), n);
    const DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = ExplainWindowsError(GetLastError());
        return false;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        error = "a folder, not a plug-in file";
        return false;
    }
    return true;
}

HMODULE LoadPlugin(const std::wstring& full, std::string& error) {
    // A full path, and the DLLs the plug-in needs looked for beside it.
    const HMODULE module = LoadLibraryExW(full.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) error = ExplainWindowsError(GetLastError());
    return module;
}
