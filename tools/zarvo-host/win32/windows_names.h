// What a Windows path says by its spelling alone.
//
// Names that Windows gives to devices in every folder: CON, PRN, AUX, NUL,
// COM0-9, LPT0-9 (and their superscript ¹ ² ³ forms), CONIN$ and CONOUT$,
// in any case, with any extension, with a colon or trailing spaces. A file
// of such a name cannot be made: opening it opens the device.
#ifndef ZARVO_TOOLS_HOST_WINDOWS_NAMES_H
#define ZARVO_TOOLS_HOST_WINDOWS_NAMES_H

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
