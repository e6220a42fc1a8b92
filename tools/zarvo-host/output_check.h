// Why a path cannot be opened as the output, found by looking at the path
// itself: the plug-in only says that it could not open it.
#ifndef ZARVO_TOOLS_HOST_OUTPUT_CHECK_H
#define ZARVO_TOOLS_HOST_OUTPUT_CHECK_H

#include <string>

// "the folder X does not exist", "it is a folder", "CON is a device, not a
// file", or the system's reason; "" when the path shows none. UTF-8.
std::string WhyOutputCannotBeOpened(const std::wstring& path);

// CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any extension and in any case:
// names Windows gives to devices in every folder.
bool IsDeviceName(const std::wstring& fileName);

#endif
