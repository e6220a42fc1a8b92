// Whether two paths name the same file, decided by the file system (volume
// serial number and file index), not by the spelling: another case, a
// relative path or a link to the file are the same file.
#ifndef ZARVO_TOOLS_HOST_FILE_IDENTITY_H
#define ZARVO_TOOLS_HOST_FILE_IDENTITY_H

#include <windows.h>

#include <string>

struct FileIdentity {
    DWORD volume = 0, indexHigh = 0, indexLow = 0;
    bool known = false;
    bool operator==(const FileIdentity& o) const {
        return known && o.known && volume == o.volume && indexHigh == o.indexHigh && indexLow == o.indexLow;
    }
};

FileIdentity IdentityOf(HANDLE file);
// Of the file at `path`, opened for no access at all; unknown when there is
// none.
FileIdentity IdentityOf(const std::wstring& path);

#endif
