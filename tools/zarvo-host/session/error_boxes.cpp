#include "tools/zarvo-host/session/error_boxes.h"

#include "tools/zarvo-host/win32/import_patch.h"
#include "tools/zarvo-host/win32/wide_text.h"
#include "tools/zarvo-host/win32/wine_bridge.h"

namespace {

// Wine draws windows on an X or Wayland display; with neither, its first
// window waits some ten seconds for a desktop that never comes, and then
// the box fails.
bool DesktopAvailable() {
    return !UnderWine() || GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) > 0 ||
           GetEnvironmentVariableW(L"WAYLAND_DISPLAY", nullptr, 0) > 0;
}

}  // namespace

ErrorBoxes* volatile ErrorBoxes::redirected_ = nullptr;

int WINAPI ErrorBoxes::Redirected(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    return redirected_->Show(owner, text, caption, style);
}

bool ErrorBoxes::Redirect(HMODULE plugin, bool showBoxes, std::string& error) {
    // A plug-in that shows no boxes has none to redirect.
    if (!ImportsFunction(plugin, "USER32.dll", "MessageBoxA")) return true;
    plugin_ = plugin;
    previous_ = reinterpret_cast<MessageBoxCall>(
        PatchImport(plugin, "USER32.dll", "MessageBoxA", reinterpret_cast<void*>(&Redirected), error));
    showBoxes_ = showBoxes && DesktopAvailable();
    if (previous_ != nullptr) redirected_ = this;
    return previous_ != nullptr;
}

void ErrorBoxes::Restore() {
    std::string ignored;
    if (previous_ != nullptr) {
        PatchImport(plugin_, "USER32.dll", "MessageBoxA", reinterpret_cast<void*>(previous_), ignored);
    }
    previous_ = nullptr;
    if (redirected_ == this) redirected_ = nullptr;
}

int ErrorBoxes::Show(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    // A box the user dismissed answers IDOK, the only button the plug-in
    // asks for; anything else means it was never shown.
    if (showBoxes_ && previous_(owner, text, caption, style) == IDOK) return IDOK;
    lines_.Line(Utf8FromShiftJis(caption) + ": " + Utf8FromShiftJis(text));
    return IDOK;
}
