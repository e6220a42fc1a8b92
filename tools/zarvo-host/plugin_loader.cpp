/*
 * Finds the program and the plug-in beside it, checks a plug-in path, and loads the module to
 * fetch its function table. ResolvePluginPath gives the full path that the loading functions
 * expect. Failures come back as false or a null module, with the reason in `error`.
 */
#include "tools/zarvo-host/plugin_loader.h"

#include <vector>

#include "tools/zarvo-host/full_path.h"
#include "tools/zarvo-host/wide_text.h"
#include "tools/zarvo-host/windows_errors.h"

std::wstring ProgramPath() {
    // Long paths do not fit MAX_PATH: grow until the name is not cut.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::wstring();
        // A name that was cut returns the buffer's full size, so only a smaller count is a whole
        // name. At 260 characters of buffer a count of 260 means another round with 520.
        if (n < buffer.size()) return std::wstring(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring DefaultPluginPath() {
    const std::wstring program = ProgramPath();
    const size_t slash = program.find_last_of(L"\\/");
    // The separator is kept with the folder; without one, the bare file name is left.
    return (slash == std::wstring::npos ? std::wstring() : program.substr(0, slash + 1)) + L"zarvo.auo";
}

bool ResolvePluginPath(const std::wstring& path, std::wstring& full, std::string& error) {
    full = FullPathOf(path);
    if (full.empty()) {
        // The last error is read at once, before another call can replace it.
        error = ExplainWindowsError(GetLastError());
        return false;
    }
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

bool LoadOutputPlugin(const std::wstring& full, LoadedPlugin& plugin, std::string& error) {
    // Both names are set before loading because the failure messages below use them.
    plugin.name = Utf8FromWide(full);
    const size_t slash = full.find_last_of(L"\\/");
    plugin.fileName = Utf8FromWide(slash == std::wstring::npos ? full : full.substr(slash + 1));
    plugin.module = LoadPlugin(full, error);
    if (plugin.module == nullptr) {
        // LoadPlugin has put the bare reason in `error`; it is wrapped here.
        error = "cannot load the plug-in " + plugin.name + ": " + error;
        return false;
    }
    typedef const OutputPluginTable*(ZARVO_CDECL * GetTableCall)();
    const auto getTable = reinterpret_cast<GetTableCall>(
        reinterpret_cast<void*>(GetProcAddress(plugin.module, "GetOutputPluginTable")));
    if (getTable == nullptr) {
        error = plugin.name + " is not an output plug-in: it has no GetOutputPluginTable";
        return false;
    }
    plugin.table = getTable();
    // The export can exist and still hand back null, so callers may rely on a table only after
    // true.
    if (plugin.table == nullptr) {
        error = plugin.name + " returned no table";
        return false;
    }
    return true;
}
