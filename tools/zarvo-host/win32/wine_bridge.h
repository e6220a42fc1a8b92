// What zarvo-host asks of Wine, when it runs under it: Wine's kernel32
// carries a function of its own that names a Windows path's Unix file.
#ifndef ZARVO_TOOLS_ZARVO_HOST_WIN32_WINE_BRIDGE_H
#define ZARVO_TOOLS_ZARVO_HOST_WIN32_WINE_BRIDGE_H

#include <string>

bool UnderWine();

// The Unix name of the absolute Windows path `path` (letter case as on
// disk); "" when not under Wine, or when Wine names none (its folder is
// missing).
std::string WineUnixName(const std::wstring& path);

#endif
