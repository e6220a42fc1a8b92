// The Linux kernel's own answers under Wine on Linux.
// Why: Wine opens files in its server, whose descriptors and current folder
// are not this program's; only the kernel knows what this process holds.
#ifndef ZARVO_TOOLS_ZARVO_HOST_WINE_LINUX_CALLS_H
#define ZARVO_TOOLS_ZARVO_HOST_WINE_LINUX_CALLS_H

#include <windows.h>

#include <string>

#include "tools/zarvo-host/wine/unix_status.h"

// Under Wine, on a Linux host.
bool LinuxCallsAvailable();

// Of the file at `path`, links followed; error ENOENT, ENOTDIR, ... when
// there is none.
UnixStatus LinuxStatus(const std::string& path);
// Of what the Windows handle is on the Unix side.
UnixStatus LinuxStatusOfHandle(HANDLE handle);
// Whether the handle's Unix side is a terminal.
bool LinuxHandleIsTerminal(HANDLE handle);

// The width of the terminal behind the handle, in columns; 0 when it is no
// terminal.
int LinuxTerminalColumns(HANDLE handle);

// The target of the link at `path`; false when it is no link.
bool LinuxReadLink(const std::string& path, std::string& target);

// The command line's bytes as the shell handed them over, before Wine
// turned them into Unicode; "" when unknown.
std::string LinuxCommandLine();

// The process's current folder as the kernel has it; "" when unknown.
std::string LinuxCurrentFolder();

// Opens the FIFO at `path` as a Unix program would, waiting until the other
// side opens it too, and hands it over as a Windows handle. `forWriting`
// picks the side. INVALID_HANDLE_VALUE with the errno in `error`.
HANDLE LinuxOpenFifo(const std::string& path, bool forWriting, int& error);

constexpr int kLinuxNoSuchFile = 2;       // ENOENT
constexpr int kLinuxNotAFolder = 20;      // ENOTDIR
constexpr int kLinuxNameTooLong = 36;     // ENAMETOOLONG
constexpr int kLinuxTooManyLinks = 40;    // ELOOP

#endif
