/*
 * Asks the system for a file's volume serial number and index, from an open handle or from a path
 * opened just for the query. On failure `known` stays false, and such an identity equals nothing,
 * not even itself.
 */
#include "tools/zarvo-host/win32/file_identity.h"

FileIdentity IdentityOf(HANDLE file) {
    FileIdentity id;
    BY_HANDLE_FILE_INFORMATION info;
    if (file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info)) {
        id.volume = info.dwVolumeSerialNumber;
        // High half 1 and low half 2 give 0x100000002.
        id.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        id.known = true;
    }
    return id;
}

// FILE_FLAG_BACKUP_SEMANTICS lets `path` name a folder too.
FileIdentity IdentityOf(const std::wstring& path) {
    // No access asked: this works on files that others hold open, and
    // touches nothing.
    const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const FileIdentity id = IdentityOf(file);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return id;
}
