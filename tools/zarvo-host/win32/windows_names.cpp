/*
 * Judges paths by their spelling and asks the system nothing. Both slashes separate names, and
 * device names and prefixes are compared after upper-casing the letters a to z only, so the locale
 * has no influence.
 */
#include "tools/zarvo-host/win32/windows_names.h"

namespace {

wchar_t Upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

bool IsDeviceBase(const std::wstring& base) {
    for (const wchar_t* name : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"}) {
        if (base == name) return true;
    }
    if (base.size() != 4 || (base.compare(0, 3, L"COM") != 0 && base.compare(0, 3, L"LPT") != 0)) return false;
    const wchar_t digit = base[3];
    // Windows also takes the superscripts one, two and three as port digits, so COM¹ is reserved
    // like COM1.
    return (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
}

}  // namespace

std::wstring LastName(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    // "C:\x" gives "C:", while "\x" gives "", the same as a bare name.
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool IsRelativePath(const std::wstring& path) {
    if (path.empty()) return true;
    if (path[0] == L'\\' || path[0] == L'/') return false;
    return !(path.size() >= 2 && path[1] == L':');
}

DeviceName ClassifyDeviceName(const std::wstring& path) {
    const std::wstring name = LastName(path);
    // The device is named by what comes before the first dot or colon
    // ("CON.a.zarvo", "COM1:"), with trailing spaces dropped.
    std::wstring base = name.substr(0, name.find_first_of(L".:"));
    while (!base.empty() && base.back() == L' ') base.pop_back();
    for (wchar_t& c : base) c = Upper(c);
    if (!IsDeviceBase(base)) return DeviceName::None;
    // A length of 3 means that the whole path is the word itself. "nul" is Discard; "sub\nul" and
    // "NUL.txt" have the same base but are longer, so they are Device.
    return base == L"NUL" && path.size() == 3 ? DeviceName::Discard : DeviceName::Device;
}

std::wstring UnixPathOnDriveZ(const std::wstring& full) {
    std::wstring rest = full;
    if (rest.compare(0, 4, L"\\\\?\\") == 0) rest.erase(0, 4);
    std::wstring head = rest.substr(0, 5);
    for (wchar_t& c : head) c = Upper(c);
    if (head == L"UNIX\\") {
        rest.erase(0, 4);
    } else if (head.compare(0, 3, L"Z:\\") == 0) {
        rest.erase(0, 2);
    } else {
        return std::wstring();
    }
    for (wchar_t& c : rest) {
        if (c == L'\\') c = L'/';
    }
    return rest;
}
