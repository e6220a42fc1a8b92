// The plug-in's error boxes. A console program's user reads them on
// standard error, as "caption: text" in UTF-8; with --gui-errors they are
// shown as boxes, and printed all the same when no box can be shown (no
// desktop), so that the plug-in's reason is never lost.
#ifndef ZARVO_TOOLS_HOST_ERROR_BOXES_H
#define ZARVO_TOOLS_HOST_ERROR_BOXES_H

#include <windows.h>

#include <string>

// Redirects `plugin`'s MessageBoxA. False, with the reason, when it cannot.
bool RedirectErrorBoxes(HMODULE plugin, bool showBoxes, std::string& error);

#endif
