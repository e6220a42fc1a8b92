// What zarvo-host refuses before it opens anything, and why an open failed,
// all read from what each name will really open (what_opens.h): OUTPUT,
// --input, --plugin, and standard input and output themselves.
#ifndef ZARVO_TOOLS_ZARVO_HOST_PREFLIGHT_NAME_CHECKS_H
#define ZARVO_TOOLS_ZARVO_HOST_PREFLIGHT_NAME_CHECKS_H

#include <windows.h>

#include <string>

#include "tools/zarvo-host/session/checked_output.h"

struct NamesToCheck {
    std::wstring output;  // OUTPUT as given; "-" standard output
    std::wstring input;   // --input as given; "-" standard input; empty: the pattern
    std::wstring pluginFull;  // the plug-in's full path
};


// Whether `name`, given for `role` ("--plugin", "--input", "OUTPUT"), leads
// where the user means under Wine; false, with the reason, when it is
// relative to a folder too deep for Windows programs.
bool CheckName(const std::string& role, const std::wstring& name, std::string& error);

// Under Wine: whether the command line reached zarvo-host as it was typed.
// Wine reads its bytes in the Unix locale's character set; in one that is
// not UTF-8, a name outside ASCII becomes another name. False, with the
// reason, when it did not.
bool CheckCommandLineLocale(std::string& error);

// Whether the export may run; false, with a message that names the
// culprit, when it must not. Decided before anything is opened, by what the
// names lead to, not by their spelling.
bool CheckNames(const NamesToCheck& names, CheckedOutput& output, std::string& error);

#endif
