// Whether two paths name the same file, by the file system, not the spelling
// (the kernel's device and inode under Wine; volume and file index elsewhere).
#ifndef ZARVO_TOOLS_ZARVO_HOST_WIN32_FILE_IDENTITY_H
#define ZARVO_TOOLS_ZARVO_HOST_WIN32_FILE_IDENTITY_H

#include <windows.h>

#include <cstdint>
#include <string>

struct FileIdentity {
    uint64_t volume = 0, index = 0;
    bool known = false;
    bool operator==(const FileIdentity& o) const {
        return known && o.known && volume == o.volume && index == o.index;
    }
};

FileIdentity IdentityOf(HANDLE file);
// Of the file at `path`, opened for no access at all; unknown when there is
// none.
FileIdentity IdentityOf(const std::wstring& path);

#endif
