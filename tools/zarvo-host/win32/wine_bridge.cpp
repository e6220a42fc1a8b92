/*
 * Looks up Wine's own kernel32 function once and keeps the pointer; finding it is also the test
 * for running under Wine.
 */
#include "tools/zarvo-host/win32/wine_bridge.h"

#include <windows.h>

namespace {

typedef char*(CDECL* UnixFileNameCall)(LPCWSTR);

UnixFileNameCall UnixFileName() {
    static const auto call = reinterpret_cast<UnixFileNameCall>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    return call;
}

}  // namespace

bool UnderWine() { return UnixFileName() != nullptr; }

std::string WineUnixName(const std::wstring& path) {
    if (!UnderWine()) return "";
    char* name = UnixFileName()(path.c_str());
    if (name == nullptr) return "";
    const std::string unixName = name;
    // The name is a block on the process heap that the caller must free, after copying it.
    HeapFree(GetProcessHeap(), 0, name);
    return unixName;
}
