// What a Windows path says by its spelling alone: its parts, and the device
// names (CON, NUL, COM1, CONOUT$, ...) that no file can take in any folder.
#ifndef ZARVO_TOOLS_ZARVO_HOST_WIN32_WINDOWS_NAMES_H
#define ZARVO_TOOLS_ZARVO_HOST_WIN32_WINDOWS_NAMES_H

#include <string>

enum class DeviceName {
    None,     // a file name
    Discard,  // "NUL" alone, no folder and no extension: the way to discard
    Device,   // any other device spelling
};

// `path` as the user wrote it; only its last name (after / or \) counts.
DeviceName ClassifyDeviceName(const std::wstring& path);

// The last name of `path`, after its last / or \.
std::wstring LastName(const std::wstring& path);
// What comes before it, without the separator; "" when there is nothing.
std::wstring FolderOf(const std::wstring& path);

// Whether `path` is taken from the current folder: no drive ("C:"), no
// leading / or \.
bool IsRelativePath(const std::wstring& path);

// Wine's own drive mapping, for a full path under a folder that does not
// exist yet (Wine names no Unix file there): drive Z: is the Unix root, and
// \\?\unix\ a Unix path. "/a/b" for "Z:\a\b"; "" for any other drive.
std::wstring UnixPathOnDriveZ(const std::wstring& full);

#endif
