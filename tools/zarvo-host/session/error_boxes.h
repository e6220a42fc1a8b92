// The plug-in's error boxes, printed as "caption: text" in UTF-8; with
// --gui-errors shown as boxes, and printed all the same where no box can be
// shown, so that the plug-in's reason is never lost.
#ifndef ZARVO_TOOLS_ZARVO_HOST_SESSION_ERROR_BOXES_H
#define ZARVO_TOOLS_ZARVO_HOST_SESSION_ERROR_BOXES_H

#include <windows.h>

#include <string>

#include "tools/zarvo-host/cli/status_lines.h"

class ErrorBoxes {
public:
    explicit ErrorBoxes(StatusLines& lines) : lines_(lines) {}

    // Redirects `plugin`'s MessageBoxA, where it imports one; Restore puts
    // it back. False, with the reason, when it cannot.
    bool Redirect(HMODULE plugin, bool showBoxes, std::string& error);
    void Restore();

    // What the redirected call does.
    int Show(HWND owner, LPCSTR text, LPCSTR caption, UINT style);

private:
    typedef int(WINAPI* MessageBoxCall)(HWND, LPCSTR, LPCSTR, UINT);
    static int WINAPI Redirected(HWND owner, LPCSTR text, LPCSTR caption, UINT style);

    static ErrorBoxes* volatile redirected_;  // the import carries no context
    StatusLines& lines_;
    HMODULE plugin_ = nullptr;
    MessageBoxCall previous_ = nullptr;  // what the plug-in called before
    bool showBoxes_ = false;
};

#endif
