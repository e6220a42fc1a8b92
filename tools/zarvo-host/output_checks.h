// What zarvo-host checks of OUTPUT itself: before the export, whether it may
// be written at all; after a failed one, why it could not be opened.
#ifndef ZARVO_TOOLS_HOST_OUTPUT_CHECKS_H
#define ZARVO_TOOLS_HOST_OUTPUT_CHECKS_H

#include <string>

struct OutputCheck {
    std::wstring output;   // OUTPUT as given (not "-")
    std::wstring plugin;   // the plug-in's full path
    std::wstring input;    // the input file; L"-" standard input; empty: none
};

// Why OUTPUT must not be written, in a message that names it; "" when it
// may. Decided before anything is opened for writing, by file identity, not
// by spelling. `ansi` gets OUTPUT in the ANSI code page, as the plug-in
// takes it.
std::string RefuseOutput(const OutputCheck& check, std::string& ansi);

// "the folder X does not exist", "it is a folder", "CON is a device, not a
// file", or the system's reason; "" when the path shows none. UTF-8.
std::string WhyOutputCannotBeOpened(const std::wstring& path);

// CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any extension and in any case:
// names Windows gives to devices in every folder.
bool IsDeviceName(const std::wstring& fileName);

#endif
