#include "tools/zarvo-host/output_checks.h"

#include <windows.h>

#include <cwctype>
#include <vector>

#include "tools/zarvo-host/file_identity.h"
#include "tools/zarvo-host/plugin_loader.h"
#include "tools/zarvo-host/wide_text.h"
#include "tools/zarvo-host/windows_errors.h"

bool IsDeviceName(const std::wstring& fileName) {
    std::wstring base = fileName.substr(0, fileName.find(L'.'));
    while (!base.empty() && base.back() == L' ') base.pop_back();
    for (wchar_t& c : base) c = static_cast<wchar_t>(std::towupper(c));
    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL") return true;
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
    if (needed == 0) return ExplainWindowsError(GetLastError());
    std::vector<wchar_t> full(needed);
    GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    std::wstring folder(full.data());
    folder = folder.substr(0, folder.find_last_of(L"\\/"));
    const DWORD folderAttributes = GetFileAttributesW((folder + L"\\").c_str());
    if (folderAttributes == INVALID_FILE_ATTRIBUTES) {
        return "the folder " + Utf8FromWide(folder) + " does not exist";
    }
    if (!(folderAttributes & FILE_ATTRIBUTE_DIRECTORY)) return Utf8FromWide(folder) + " is not a folder";
    return "";
}

namespace {

FileIdentity InputIdentity(const std::wstring& input) {
    if (input == L"-") return IdentityOf(GetStdHandle(STD_INPUT_HANDLE));
    return input.empty() ? FileIdentity() : IdentityOf(input);
}

}  // namespace

std::string RefuseOutput(const OutputCheck& check, std::string& ansi) {
    const std::string name = Utf8FromWide(check.output);
    std::string unmappable;
    if (!AnsiFromWide(check.output, ansi, unmappable)) {
        return "OUTPUT " + name + " has a character the plug-in cannot be given, " + unmappable +
               ": it is not in this system's ANSI code page";
    }
    // Windows opens a device for these names in any folder; the frames would
    // go there, and the summary would still say "exported". NUL is the one a
    // user asks for, to discard them.
    const size_t slash = check.output.find_last_of(L"\\/");
    const std::wstring file = slash == std::wstring::npos ? check.output : check.output.substr(slash + 1);
    if (IsDeviceName(file) && _wcsicmp(file.c_str(), L"NUL") != 0) {
        return "OUTPUT " + name + " is the name of a device, not of a file (NUL discards the frames)";
    }
    const FileIdentity out = IdentityOf(check.output);
    if (out == InputIdentity(check.input)) return "OUTPUT is the input file: " + name;
    if (out == IdentityOf(check.plugin)) return "OUTPUT is the plug-in: " + name;
    if (out == IdentityOf(ProgramPath())) return "OUTPUT is zarvo-host itself: " + name;
    return "";
}
