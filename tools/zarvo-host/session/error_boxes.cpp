#include "tools/zarvo-host/session/error_boxes.h"

#include <cstdio>

#include "tools/zarvo-host/win32/import_patch.h"
#include "tools/zarvo-host/win32/wide_text.h"
#include "tools/zarvo-host/win32/wine_bridge.h"

namespace {

typedef int(WINAPI* MessageBoxCall)(HWND, LPCSTR, LPCSTR, UINT);

MessageBoxCall showBox = nullptr;  // the system's, with --gui-errors

// Wine draws windows on an X or Wayland display; with neither, its first
// window waits some ten seconds for a desktop that never comes, and then
// the box fails.
bool DesktopAvailable() {
    return !UnderWine() || GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) > 0 ||
           GetEnvironmentVariableW(L"WAYLAND_DISPLAY", nullptr, 0) > 0;
}

void PrintBox(LPCSTR text, LPCSTR caption) {
    std::fprintf(stderr, "%s: %s\n", Utf8FromShiftJis(caption).c_str(), Utf8FromShiftJis(text).c_str());
    std::fflush(stderr);
}

int WINAPI OnMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    // A box the user dismissed answers IDOK, the only button the plug-in
    // asks for; anything else means it was never shown.
    if (showBox != nullptr && showBox(owner, text, caption, style) == IDOK) return IDOK;
    PrintBox(text, caption);
    return IDOK;
}

}  // namespace

bool RedirectErrorBoxes(HMODULE plugin, bool showBoxes, std::string& error) {
    // A plug-in that shows no boxes has none to redirect.
    if (!ImportsFunction(plugin, "USER32.dll", "MessageBoxA")) return true;
    void* previous = PatchImport(plugin, "USER32.dll", "MessageBoxA", reinterpret_cast<void*>(&OnMessageBox), error);
    showBox = showBoxes && DesktopAvailable() ? reinterpret_cast<MessageBoxCall>(previous) : nullptr;
    return previous != nullptr;
}
