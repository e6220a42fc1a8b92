/*
 * Judges paths before an export and explains a failed open after it. RefuseInput and RefuseOutput
 * return a message, or an empty string to let the path through; both turn the path into a Unix one
 * under Wine to find file descriptors. RefuseOutput also compares file identities, so another
 * spelling of the input, the plug-in or the program is still caught. WhyOutputWasNotOpened works
 * from the error its caller saved and from file attributes.
 */
#include "tools/zarvo-host/output_checks.h"

#include <windows.h>

#include <cwctype>
#include <vector>

#include "tools/zarvo-host/descriptor_paths.h"
#include "tools/zarvo-host/file_identity.h"
#include "tools/zarvo-host/full_path.h"
#include "tools/zarvo-host/plugin_loader.h"
#include "tools/zarvo-host/wide_text.h"
#include "tools/zarvo-host/windows_errors.h"
#include "tools/zarvo-host/wine_bridge.h"

bool IsDeviceName(const std::wstring& fileName) {
    // Only the part before the first dot counts, and spaces at its end are dropped: "con .txt"
    // becomes "CON".
    std::wstring base = fileName.substr(0, fileName.find(L'.'));
    while (!base.empty() && base.back() == L' ') base.pop_back();
    for (wchar_t& c : base) c = static_cast<wchar_t>(std::towupper(c));
    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL") return true;
    return base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0) &&
           base[3] >= L'1' && base[3] <= L'9';
}

namespace {

// The path as Wine's Unix side names it, or "" when this is not Wine.
std::string UnixPathOf(const std::wstring& path) {
    // The empty result also covers paths that cannot be turned into a Unix name, so callers must
    // read it as "not known to be a Unix path".
    if (!UnderWine()) return "";
    const std::wstring full = FullPathOf(path);
    if (full.empty()) return "";
    const std::string unixName = WineUnixName(full);
    if (!unixName.empty()) return unixName;
    // Wine names nothing under a missing folder; its drive Z: is the root,
    // and \\?\unix\ a Unix path.
    std::wstring rest = full;
    if (rest.compare(0, 4, L"\\\\?\\") == 0) rest.erase(0, 4);
    if (_wcsnicmp(rest.c_str(), L"unix\\", 5) == 0) {
        rest.erase(0, 4);
    } else if (_wcsnicmp(rest.c_str(), L"Z:\\", 3) == 0) {
        // Dropping just "Z:" keeps the root's backslash in the same way.
        rest.erase(0, 2);
    } else {
        return "";
    }
    for (wchar_t& c : rest) {
        if (c == L'\\') c = L'/';
    }
    return Utf8FromWide(rest);
}

bool IsDescriptorPath(const std::wstring& path) {
    const std::string unixPath = UnixPathOf(path);
    return !unixPath.empty() && NamesFileDescriptor(unixPath);
}

std::string FileName(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return Utf8FromWide(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

}  // namespace

// The error comes in as a parameter because the queries below can change the thread's last error.
std::string WhyOutputWasNotOpened(const std::wstring& path, DWORD error) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return "it is a folder";
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Is its folder there?
        const std::wstring full = FullPathOf(path);
        if (!full.empty()) {
            const std::wstring folder = full.substr(0, full.find_last_of(L"\\/"));
            const DWORD folderAttributes = GetFileAttributesW((folder + L"\\").c_str());
            // A missing folder is reported ahead of the system's error, since it tells the user
            // more than a bare "path not found".
            if (folderAttributes == INVALID_FILE_ATTRIBUTES) {
                return "the folder " + Utf8FromWide(folder) + " does not exist";
            }
            if (!(folderAttributes & FILE_ATTRIBUTE_DIRECTORY)) return Utf8FromWide(folder) + " is not a folder";
        }
    }
    // Reached only when the folder checks named no cause.
    if (error == ERROR_INVALID_NAME) {
        return FileName(path) + " is not a valid file name: Windows names hold none of \\ / : * ? \" < > |";
    }
    return error != 0 ? ExplainWindowsError(error) : "the system gave no reason";
}

std::string RefuseInput(const std::wstring& input) {
    if (!IsDescriptorPath(input)) return "";
    return "--input " + Utf8FromWide(input) +
           " names a file descriptor, which under Wine is not zarvo-host's own; use - for standard input";
}

namespace {

FileIdentity InputIdentity(const std::wstring& input) {
    // Standard input has no name to look up, so its handle is asked; a file redirected into it can
    // then still be recognised as OUTPUT.
    if (input == L"-") return IdentityOf(GetStdHandle(STD_INPUT_HANDLE));
    return input.empty() ? FileIdentity() : IdentityOf(input);
}

}  // namespace

std::string RefuseOutput(const OutputCheck& check, std::string& ansi) {
    const std::string name = Utf8FromWide(check.output);
    std::string unmappable;
    // The conversion comes first, so `ansi` may be filled even when a later check refuses OUTPUT;
    // go by the returned text.
    if (!AnsiFromWide(check.output, ansi, unmappable)) {
        return "OUTPUT " + name + " has a character the plug-in cannot be given, " + unmappable +
               ": it is not in this system's ANSI code page";
    }
    // Windows opens a device for these names in any folder; the frames would
    // go there, and the summary would still say "exported". NUL is the one a
    // user asks for, to discard them.
    const size_t slash = check.output.find_last_of(L"\\/");
    const std::wstring file = slash == std::wstring::npos ? check.output : check.output.substr(slash + 1);
    // The exemption is for the bare name in any case: "nul" passes, while "nul.yuv" counts as a
    // device name and is refused.
    if (IsDeviceName(file) && _wcsicmp(file.c_str(), L"NUL") != 0) {
        return "OUTPUT " + name + " is the name of a device, not of a file (NUL discards the frames)";
    }
    if (IsDescriptorPath(check.output)) {
        return "OUTPUT " + name +
               " names a file descriptor, which under Wine is not zarvo-host's own; use - for standard output";
    }
    const FileIdentity out = IdentityOf(check.output);
    if (out == InputIdentity(check.input)) return "OUTPUT is the input file: " + name;
    if (out == IdentityOf(check.plugin)) return "OUTPUT is the plug-in: " + name;
    if (out == IdentityOf(ProgramPath())) return "OUTPUT is zarvo-host itself: " + name;
    return "";
}
