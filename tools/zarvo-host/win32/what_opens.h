// What a name will really open, for every name zarvo-host is given; every
// refusal reads from this answer, never from the spelling alone.
#ifndef ZARVO_TOOLS_ZARVO_HOST_WIN32_WHAT_OPENS_H
#define ZARVO_TOOLS_ZARVO_HOST_WIN32_WHAT_OPENS_H

#include <windows.h>

#include <string>

#include "tools/zarvo-host/win32/file_identity.h"

enum class TargetKind {
    Missing,        // nothing there yet; `missingWhy` says whether it can be made
    File,
    Folder,
    Fifo,           // a named pipe, or the pipe a standard handle is
    Terminal,
    Discard,        // NUL, /dev/null
    Device,         // another Unix device: /dev/full, a serial port
    WindowsDevice,  // CON, AUX:, CONOUT$, sub\nul, ...: a device in every folder
    Descriptor,     // /dev/stdout, /proc/self/fd/1, or a link to one
    Socket,
    Other,
};

enum class MissingWhy {
    None,         // the name can be made
    NoFolder,     // a folder on the way is missing
    NotAFolder,   // a file stands where a folder must be
    NameTooLong,  // a name on the way is longer than the file system takes
    LinkLoop,
};

struct OpenTarget {
    TargetKind kind = TargetKind::Missing;
    MissingWhy missingWhy = MissingWhy::None;
    std::wstring full;     // the Windows full path; "" for a standard handle
    std::string unixPath;  // under Wine: where the name leads, links followed
    FileIdentity identity;
};

OpenTarget WhatNameOpens(const std::wstring& name);
bool IsFolder(const std::wstring& name);
// STD_INPUT_HANDLE or STD_OUTPUT_HANDLE, as this process has it.
OpenTarget WhatStandardHandleIs(DWORD which);

// Why the open of `path` failed with the system's `error`: "the folder X
// does not exist", "it is a folder", "a file is in the way: ...", "the name
// is too long ...", or the system's reason. Asks the file system only;
// creates, truncates and opens nothing. UTF-8.
std::string WhyNotOpened(const std::wstring& path, DWORD error);

// `path` as a user of this system spells it: the Unix name under Wine, else
// the path itself. UTF-8.
std::string ShownPath(const std::wstring& path);

// The Unix name Wine gives the Windows path `path`, or "" when not under
// Wine. Names under a folder that is missing are mapped too.
std::string UnixPathOf(const std::wstring& path);

#endif
