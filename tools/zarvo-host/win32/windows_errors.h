// Windows error codes in words, for zarvo-host's messages.
#ifndef ZARVO_TOOLS_ZARVO_HOST_WIN32_WINDOWS_ERRORS_H
#define ZARVO_TOOLS_ZARVO_HOST_WIN32_WINDOWS_ERRORS_H

#include <windows.h>

#include <string>

#include "tools/zarvo-host/cli/export_report.h"

// "file not found", "not a 32-bit Windows DLL", ...; for the rest the
// system's own text. UTF-8, no final full stop.
std::string ExplainWindowsError(DWORD error);

// What a write's error means: a full disk, a reader gone, or another.
WriteFailure WriteFailureOf(DWORD error);

#endif
