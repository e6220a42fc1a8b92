/*
 * Looks for a cause in stages: the last part of the path against the device names, then whatever
 * already stands at the path, then the folder it would go into. The first stage that finds
 * something returns its text. A file that exists is opened for writing and closed again, its
 * contents kept, and nothing is created.
 */
#include "tools/zarvo-host/output_check.h"

#include <windows.h>

#include <cwctype>
#include <vector>

#include "tools/zarvo-host/wide_text.h"
#include "tools/zarvo-host/windows_errors.h"

bool IsDeviceName(const std::wstring& fileName) {
    // The cut is at the first dot, so "nul.tar.gz" is tested as "NUL".
    std::wstring base = fileName.substr(0, fileName.find(L'.'));
    while (!base.empty() && base.back() == L' ') base.pop_back();
    for (wchar_t& c : base) c = static_cast<wchar_t>(std::towupper(c));
    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL") return true;
    // "COM0" fails on its digit and "COM10" on its length of five.
    return base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0) &&
           base[3] >= L'1' && base[3] <= L'9';
}

std::string WhyOutputCannotBeOpened(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (IsDeviceName(name)) return Utf8FromWide(name) + " is the name of a device, not of a file";

    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "it is a folder";
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return ExplainWindowsError(GetLastError());
        CloseHandle(file);
        return "";
    }

    // It does not exist: is its folder there?
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    // With no buffer the call returns the size needed, terminating null included.
    if (needed == 0) return ExplainWindowsError(GetLastError());
    std::vector<wchar_t> full(needed);
    GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    std::wstring folder(full.data());
    folder = folder.substr(0, folder.find_last_of(L"\\/"));
    // The backslash goes back on so that a drive root is asked for as "C:\"; plain "C:" would mean
    // that drive's current folder.
    const DWORD folderAttributes = GetFileAttributesW((folder + L"\\").c_str());
    if (folderAttributes == INVALID_FILE_ATTRIBUTES) {
        return "the folder " + Utf8FromWide(folder) + " does not exist";
    }
    if (!(folderAttributes & FILE_ATTRIBUTE_DIRECTORY)) return Utf8FromWide(folder) + " is not a folder";
    return "";
}
