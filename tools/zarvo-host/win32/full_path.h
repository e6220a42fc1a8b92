// The absolute form of a Windows path, "." and ".." resolved, relative to
// the current folder.
#ifndef ZARVO_TOOLS_HOST_FULL_PATH_H
#define ZARVO_TOOLS_HOST_FULL_PATH_H

#include <string>

// "" when the system cannot make one; GetLastError then says why.
std::wstring FullPathOf(const std::wstring& path);

#endif
