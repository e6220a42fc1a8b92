// The plug-in's error boxes. A console program's user reads them on
// standard error, as "caption: text" in UTF-8; with --gui-errors they are
// shown as boxes, and printed all the same when no box can be shown (no
// desktop), so that the plug-in's reason is never lost.
#ifndef ZARVO_TOOLS_HOST_SESSION_ERROR_BOXES_H
#define ZARVO_TOOLS_HOST_SESSION_ERROR_BOXES_H

#include <windows.h>

#include <string>

class ErrorBoxes {
public:
    // Redirects `plugin`'s MessageBoxA, where it imports one; Restore puts
    // it back. False, with the reason, when it cannot.
    bool Redirect(HMODULE plugin, bool showBoxes, std::string& error);
    void Restore();

    // The redirected call, for the session's import hook.
    int Show(HWND owner, LPCSTR text, LPCSTR caption, UINT style);

private:
    typedef int(WINAPI* MessageBoxCall)(HWND, LPCSTR, LPCSTR, UINT);

    HMODULE plugin_ = nullptr;
    MessageBoxCall previous_ = nullptr;  // what the plug-in called before
    bool showBoxes_ = false;
};

#endif
