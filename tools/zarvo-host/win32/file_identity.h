// Whether two paths name the same file, decided by the file system, not by
// the spelling: another case, a relative path or a link to the file are the
// same file. Under Wine on Linux the kernel's device and inode numbers say
// it; elsewhere the volume serial number and file index.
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
