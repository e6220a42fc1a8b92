// What zarvo-host checks of OUTPUT and of the input by their names: before
// the export, whether they may be used at all; after a failed open, why.
#ifndef ZARVO_TOOLS_HOST_OUTPUT_CHECKS_H
#define ZARVO_TOOLS_HOST_OUTPUT_CHECKS_H

#include <windows.h>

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

// Why --input cannot be read, decided before it is opened: a path that
// names a file descriptor. "" when it may be opened.
std::string RefuseInput(const std::wstring& input);

// Why the plug-in's fopen of `path` failed with the system's `error`:
// "the folder X does not exist", "it is a folder", or the system's reason.
// Asks the file system only; creates, truncates and opens nothing. UTF-8.
std::string WhyOutputWasNotOpened(const std::wstring& path, DWORD error);

// CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any extension and in any case:
// names Windows gives to devices in every folder.
bool IsDeviceName(const std::wstring& fileName);

#endif
