/*
 * Finds out what a name or a standard handle leads to and puts the answer in an OpenTarget. For a
 * name, device spellings are settled first; then the Linux kernel is asked if its calls are
 * available and a Unix name is known, and otherwise the Windows file attributes. A target that no
 * step fills stays Missing with MissingWhy::None, which callers read as a name that can be made.
 * After a failed open the same lookup runs again to put the reason in words, with the system's
 * error code as the last resort.
 */
#include "tools/zarvo-host/win32/what_opens.h"

#include "tools/zarvo-host/wine/descriptor_paths.h"
#include "tools/zarvo-host/win32/windows_names.h"
#include "tools/zarvo-host/win32/full_path.h"
#include "tools/zarvo-host/wine/linux_calls.h"
#include "tools/zarvo-host/win32/wide_text.h"
#include "tools/zarvo-host/win32/windows_errors.h"
#include "tools/zarvo-host/win32/wine_bridge.h"

namespace {

// Linux's terminal majors: the virtual consoles (4, below the serial
// ports at minor 64), /dev/tty and /dev/console (5), the pseudo-terminals
// (136-143).
bool IsTerminalDevice(uint64_t device) {
    // The major sits in the upper 32 bits and the minor in the lower 32. 0x0000000400000040 is
    // 4:64, the first serial port, so it does not count as a terminal here.
    const uint64_t major = device >> 32, minor = device & 0xffffffffu;
    return (major == 4 && minor < 64) || major == 5 || (major >= 136 && major <= 143);
}

// /dev/null is 1:3 on Linux.
bool IsNullDevice(uint64_t device) { return device == ((uint64_t{1} << 32) | 3); }

TargetKind KindOfStatus(const UnixStatus& status, uint64_t rdevice) {
    switch (KindOfMode(status.mode)) {
    case UnixKind::File: return TargetKind::File;
    case UnixKind::Folder: return TargetKind::Folder;
    case UnixKind::Fifo: return TargetKind::Fifo;
    case UnixKind::CharDevice:
        if (IsNullDevice(rdevice)) return TargetKind::Discard;
        return IsTerminalDevice(rdevice) ? TargetKind::Terminal : TargetKind::Device;
    case UnixKind::Socket: return TargetKind::Socket;
    default: return TargetKind::Other;
    }
}

FileIdentity UnixIdentity(const UnixStatus& status) {
    FileIdentity id;
    id.volume = status.device;
    id.index = status.inode;
    id.known = true;
    return id;
}

MissingWhy WhyMissing(int unixError) {
    switch (unixError) {
    case kLinuxNotAFolder: return MissingWhy::NotAFolder;
    case kLinuxNameTooLong: return MissingWhy::NameTooLong;
    case kLinuxTooManyLinks: return MissingWhy::LinkLoop;
    default: return MissingWhy::NoFolder;
    }
}

// Under Wine on Linux: what the kernel says of where the name leads.
void FillFromUnix(OpenTarget& target) {
    const ResolvedPath resolved = ResolveUnixLinks(target.unixPath, LinuxReadLink);
    // Stored before the early returns below, so the caller sees where the links led even when
    // nothing is there.
    target.unixPath = resolved.path;
    if (resolved.descriptor) {
        target.kind = TargetKind::Descriptor;
        return;
    }
    if (resolved.linkLoop) {
        target.missingWhy = MissingWhy::LinkLoop;
        return;
    }
    const UnixStatus status = LinuxStatus(resolved.path);
    if (status.error != 0) {
        // The name itself missing is the usual case: is its folder there?
        const size_t slash = resolved.path.find_last_of('/');
        // The resolved path starts with a slash, so one is found. For "/a" it is at 0 and the text
        // before it would be empty, so the root is written out; "/a/b" gives "/a".
        const std::string folder = slash == 0 ? "/" : resolved.path.substr(0, slash);
        const UnixStatus folderStatus = LinuxStatus(folder);
        if (status.error == kLinuxNoSuchFile && folderStatus.error == 0 &&
            KindOfMode(folderStatus.mode) == UnixKind::Folder) {
            // Just the last name is absent. The defaults Missing and None stand, which say that
            // the name can be made.
            return;
        }
        // The folder's own error comes first, then a folder that is no folder, then the error of
        // the whole name. For "/a/f/x" with f a file, the folder's status succeeds but its kind is
        // File, so the reason is NotAFolder. A last name that is too long in a good folder is told
        // by status.error.
        target.missingWhy = WhyMissing(folderStatus.error != 0 ? folderStatus.error
                                       : KindOfMode(folderStatus.mode) != UnixKind::Folder ? kLinuxNotAFolder
                                                                                            : status.error);
        return;
    }
    target.kind = KindOfStatus(status, status.rdevice);
    target.identity = UnixIdentity(status);
}

void FillFromWindows(OpenTarget& target) {
    const DWORD attributes = GetFileAttributesW(target.full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // ERROR_FILE_NOT_FOUND matches neither test, so missingWhy stays None: the folder is there
        // and the name can be made.
        if (error == ERROR_PATH_NOT_FOUND) target.missingWhy = MissingWhy::NoFolder;
        if (error == ERROR_FILENAME_EXCED_RANGE) target.missingWhy = MissingWhy::NameTooLong;
        return;
    }
    target.kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? TargetKind::Folder : TargetKind::File;
    target.identity = IdentityOf(target.full);
}

}  // namespace

std::string UnixPathOf(const std::wstring& path) {
    if (!UnderWine()) return "";
    const std::wstring full = FullPathOf(path);
    if (full.empty()) return "";
    const std::string unixName = WineUnixName(full);
    if (!unixName.empty()) return unixName;
    // Wine names nothing under a missing folder.
    return Utf8FromWide(UnixPathOnDriveZ(full));
}

std::string ShownPath(const std::wstring& path) {
    const std::string unixName = UnixPathOf(path);
    return unixName.empty() ? Utf8FromWide(path) : unixName;
}

OpenTarget WhatNameOpens(const std::wstring& name) {
    OpenTarget target;
    // Device spellings return before any path is worked out, so full and unixPath stay empty for
    // them.
    switch (ClassifyDeviceName(name)) {
    case DeviceName::Discard: target.kind = TargetKind::Discard; return target;
    case DeviceName::Device: target.kind = TargetKind::WindowsDevice; return target;
    case DeviceName::None: break;
    }
    target.full = FullPathOf(name);
    if (LinuxCallsAvailable()) {
        target.unixPath = UnixPathOf(name);
        if (!target.unixPath.empty()) {
            FillFromUnix(target);
            return target;
        }
    }
    // Also reached when Linux calls are available but the name has no Unix form. With no full path
    // either, the target stays Missing.
    if (!target.full.empty()) FillFromWindows(target);
    return target;
}

bool IsFolder(const std::wstring& name) { return WhatNameOpens(name).kind == TargetKind::Folder; }

OpenTarget WhatStandardHandleIs(DWORD which) {
    OpenTarget target;
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return target;
    DWORD mode;
    // The call succeeds only on a console handle, so its success is the answer and the mode itself
    // is not used.
    if (GetConsoleMode(handle, &mode)) {
        target.kind = TargetKind::Terminal;
        return target;
    }
    if (LinuxCallsAvailable()) {
        const UnixStatus status = LinuxStatusOfHandle(handle);
        if (status.error == 0) {
            target.kind = KindOfStatus(status, status.rdevice);
            // The device number alone does not settle this: a serial port at 4:64 comes out of
            // KindOfStatus as Device, so the handle itself is asked whether it is a terminal.
            if (target.kind == TargetKind::Device && LinuxHandleIsTerminal(handle)) target.kind = TargetKind::Terminal;
            target.identity = UnixIdentity(status);
            return target;
        }
    }
    switch (GetFileType(handle)) {
    case FILE_TYPE_DISK: target.kind = TargetKind::File; break;
    // Windows reports sockets under this type too, so on this path they come out as Fifo.
    case FILE_TYPE_PIPE: target.kind = TargetKind::Fifo; break;
    case FILE_TYPE_CHAR: target.kind = TargetKind::Device; break;
    default: target.kind = TargetKind::Other; break;
    }
    target.identity = IdentityOf(handle);
    return target;
}

// The lookup makes system calls that can replace the thread's last error, so the caller must fetch
// its error code before calling and pass it in.
std::string WhyNotOpened(const std::wstring& path, DWORD error) {
    const OpenTarget target = WhatNameOpens(path);
    if (target.kind == TargetKind::Folder) return "it is a folder";
    const std::wstring full = FullPathOf(path);
    // The folder as the name was typed; a bare name's is the current one.
    const std::wstring typedFolder = FolderOf(path);
    const std::string folder = !typedFolder.empty() ? Utf8FromWide(typedFolder) : ShownPath(FolderOf(full));
    // missingWhy has a meaning only for a Missing target. For any other kind the switch gets None
    // and the error code below decides the words.
    switch (target.kind == TargetKind::Missing ? target.missingWhy : MissingWhy::None) {
    case MissingWhy::NotAFolder: return "a file is in the way: a name on the way to it is a file, not a folder";
    case MissingWhy::NameTooLong: return "the name is too long: the file system takes names of up to 255 bytes";
    case MissingWhy::LinkLoop: return "a link on the way leads round in a loop";
    case MissingWhy::NoFolder:
        if (!full.empty()) return "the folder " + folder + " does not exist";
        break;
    case MissingWhy::None: break;
    }
    if (error == ERROR_INVALID_NAME) {
        return Utf8FromWide(LastName(path)) + " is not a valid file name: Windows names hold none of \\ / : * ? \" < > |";
    }
    return error != 0 ? ExplainWindowsError(error) : "the system gave no reason";
}
