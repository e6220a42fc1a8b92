/*
 * Decides from names alone whether a command may go on, and words the refusal when it may not.
 * Each name is turned into an OpenTarget, which tells the kind of thing it leads to and its
 * identity. CheckNames looks at the input first, then at OUTPUT, and last compares OUTPUT's
 * identity with those of the input, the plug-in and the program. Along the way it fills the
 * CheckedOutput that the choice of a writer reads later. An empty error string means that a check
 * passed.
 */
#include "tools/zarvo-host/preflight/name_checks.h"

#include <vector>

#include "tools/zarvo-host/wine/unix_locale.h"
#include "tools/zarvo-host/win32/windows_names.h"
#include "tools/zarvo-host/win32/full_path.h"
#include "tools/zarvo-host/wine/linux_calls.h"
#include "tools/zarvo-host/win32/what_opens.h"
#include "tools/zarvo-host/win32/wide_text.h"
#include "tools/zarvo-host/win32/windows_errors.h"

namespace {

// Windows programs take paths of up to 259 characters from their current
// folder; Wine puts a deeper one at C:\windows.
constexpr size_t kMostFolderCharacters = 259;

// Under Wine: a relative name is taken from the folder the user is in. Wine
// starts a program whose folder is too deep for Windows in C:\windows.
std::string RefuseForCurrentFolder(const std::string& role, const std::wstring& name) {
    if (!LinuxCallsAvailable() || !IsRelativePath(name)) return "";
    // The same folder is asked for twice, once from Linux and once as Windows sees "."; if Wine
    // moved the program, the two differ.
    const std::string unixFolder = LinuxCurrentFolder();
    const std::wstring windowsFolder = FullPathOf(L".");
    // With either folder unknown there is nothing to compare, so the name is let through.
    if (unixFolder.empty() || windowsFolder.empty()) return "";
    const UnixStatus real = LinuxStatus(unixFolder);
    const UnixStatus seen = LinuxStatus(UnixPathOf(windowsFolder));
    // Device and inode together identify a folder, so two spellings of one folder still agree. A
    // status that fails counts as a mismatch and leads to the refusal.
    if (real.error == 0 && seen.error == 0 && real.device == seen.device && real.inode == seen.inode) return "";
    return role + " " + Utf8FromWide(name) + " is relative, and the current folder (" +
           std::to_string(unixFolder.size()) + " characters) is too deep for Windows programs, which take " +
           std::to_string(kMostFolderCharacters) + "; give a full path";
}

std::string RefuseInput(const std::wstring& input, const OpenTarget& target) {
    const std::string name = Utf8FromWide(input);
    switch (target.kind) {
    case TargetKind::WindowsDevice: return "--input " + name + " is the name of a device, not of a file";
    case TargetKind::Descriptor:
        return "--input " + name +
               " names a file descriptor, which under Wine is not zarvo-host's own; use - for standard input";
    // Other kinds, a missing file among them, pass here and are left to the opening of the input.
    default: return "";
    }
}

std::string RefuseOutputKind(const std::string& name, const OpenTarget& target) {
    switch (target.kind) {
    case TargetKind::WindowsDevice:
        return "OUTPUT " + name + " is the name of a device, not of a file (NUL alone discards the frames)";
    case TargetKind::Descriptor:
        return "OUTPUT " + name +
               " names a file descriptor, which under Wine is not zarvo-host's own; use - for standard output";
    // NUL arrives as TargetKind::Discard, not WindowsDevice, so it passes here and CheckOutputName
    // records it in checked.discard.
    default: return "";
    }
}

}  // namespace

bool CheckName(const std::string& role, const std::wstring& name, std::string& error) {
    error = RefuseForCurrentFolder(role, name);
    return error.empty();
}

bool CheckCommandLineLocale(std::string& error) {
    if (!LinuxCallsAvailable()) return true;
    const std::string bytes = LinuxCommandLine();
    std::wstring asRead(bytes.begin(), bytes.end());
    // Where char is signed, a byte such as 0xC3 widens to 0xFFC3 in a 16-bit wchar_t; the mask
    // brings it back to 0xC3, still outside ASCII.
    for (wchar_t& c : asRead) c &= 0xff;
    if (IsAscii(asRead)) return true;
    const std::string locale = EnvironmentCharacterLocale();
    if (IsUtf8Locale(locale)) return true;
    error = "the command line holds characters outside ASCII, which the locale " + locale +
            " cannot hold: Wine would hand zarvo-host other names than the ones given; use a UTF-8 locale "
            "(LC_ALL=C.UTF-8)";
    return false;
}

namespace {

// What the input will be: standard input, a file, or nothing (the pattern).
bool CheckInput(const std::wstring& input, OpenTarget& target, std::string& error) {
    if (input == L"-") {
        // The handle's target is kept so that CheckNames can tell when a redirected input is also
        // OUTPUT.
        target = WhatStandardHandleIs(STD_INPUT_HANDLE);
        return true;
    }
    if (input.empty()) return true;
    if (!CheckName("--input", input, error)) return false;
    target = WhatNameOpens(input);
    error = RefuseInput(input, target);
    return error.empty();
}

void CheckStandardOutput(OpenTarget& target, CheckedOutput& checked) {
    target = WhatStandardHandleIs(STD_OUTPUT_HANDLE);
    checked.terminal = target.kind == TargetKind::Terminal;
}

// A name that ends in a slash, as tab completion leaves a folder's, names
// a folder: say which it is, rather than what Windows makes of the empty
// name after the slash.
std::string RefuseTrailingSlash(const std::wstring& output) {
    // Strips every trailing slash, so "out//" is looked up as "out". For "/" nothing is left, and
    // the name as given is looked up instead.
    std::wstring bare = output;
    while (!bare.empty() && (bare.back() == L'/' || bare.back() == L'\\')) bare.pop_back();
    // The messages build on both forms: "out/" suggests "out/clip.zarvo" when the folder exists,
    // and "out.zarvo" when it is missing.
    const std::string name = Utf8FromWide(output), without = Utf8FromWide(bare);
    switch (WhatNameOpens(bare.empty() ? output : bare).kind) {
    case TargetKind::Folder: return "OUTPUT " + name + " is a folder; name a file in it (" + name + "clip.zarvo)";
    case TargetKind::Missing:
        return "OUTPUT " + name + " ends in a slash, as a folder does, and there is no folder " + without +
               "; name a file (" + without + ".zarvo)";
    default: return "OUTPUT " + name + " ends in a slash, as a folder does, but " + without + " is a file; drop the slash";
    }
}

bool CheckOutputName(const std::wstring& output, OpenTarget& target, CheckedOutput& checked, std::string& error) {
    if (!CheckName("OUTPUT", output, error)) return false;
    // The test for empty must come first, since back() on an empty string is undefined.
    if (!output.empty() && (output.back() == L'/' || output.back() == L'\\')) {
        error = RefuseTrailingSlash(output);
        return false;
    }
    const std::string name = Utf8FromWide(output);
    std::string unmappable;
    // The plug-in takes its file name in the ANSI code page, so a name that does not convert is
    // refused before it is looked up.
    if (!AnsiFromWide(output, checked.ansi, unmappable)) {
        error = "OUTPUT " + name + " has a character the plug-in cannot be given, " + unmappable + ": ";
        // Where the code page is Japanese already, no locale gives the
        // character: only another name does.
        error += GetACP() == 932 ? "code page 932, the one the plug-in is given names in, has no such character; drop "
                                   "it from the name, or put another in its place"
                                 : "it is not in this system's ANSI code page (a Japanese name needs code page 932: "
                                   "under Wine, LANG=ja_JP.UTF-8; on Windows, the system locale for non-Unicode "
                                   "programs)";
        return false;
    }
    target = WhatNameOpens(output);
    error = RefuseOutputKind(name, target);
    if (target.kind == TargetKind::Fifo) checked.fifoPath = target.unixPath;
    checked.discard = target.kind == TargetKind::Discard;
    checked.terminal = target.kind == TargetKind::Terminal;
    // Prefers the Unix path, then the full Windows path, then the name as typed. The ending of
    // this name, not of the typed one, picks the writer and reveals a container format.
    checked.opened = !target.unixPath.empty() ? WideFromUtf8(target.unixPath) : !target.full.empty() ? target.full : output;
    return error.empty();
}

}  // namespace

// The caller must pass error in empty: with "-" as OUTPUT, and an input that is "-" or none, no
// step here clears it, yet the result is read from it.
bool CheckNames(const NamesToCheck& names, CheckedOutput& checked, std::string& error) {
    OpenTarget input, out;
    const bool toStdout = names.output == L"-";
    if (!CheckInput(names.input, input, error)) return false;
    if (toStdout) {
        CheckStandardOutput(out, checked);
    } else if (!CheckOutputName(names.output, out, checked, error)) {
        return false;
    }
    // The same file by any spelling, or behind standard input or output.
    const std::string name = toStdout ? "standard output" : Utf8FromWide(names.output);
    // Identities are compared, so "--input clip.y4m - > clip.y4m" is caught although OUTPUT has no
    // name.
    if (out.identity == input.identity) {
        error = "OUTPUT is the input file: " + name;
    } else if (out.identity == WhatNameOpens(names.pluginFull).identity) {
        error = "OUTPUT is the plug-in: " + name;
    } else if (out.identity == WhatNameOpens(ProgramPath()).identity) {
        error = "OUTPUT is zarvo-host itself: " + name;
    }
    return error.empty();
}
