// Full paths: of a Windows path, "." and ".." resolved, relative to the
// current folder; of a loaded module; of this program.
#ifndef ZARVO_TOOLS_ZARVO_HOST_WIN32_FULL_PATH_H
#define ZARVO_TOOLS_ZARVO_HOST_WIN32_FULL_PATH_H

#include <windows.h>

#include <string>

// "" when the system cannot make one; GetLastError then says why.
std::wstring FullPathOf(const std::wstring& path);

// The file a loaded module was loaded from, and this program's own.
std::wstring ModulePath(HMODULE module);
std::wstring ProgramPath();

#endif
