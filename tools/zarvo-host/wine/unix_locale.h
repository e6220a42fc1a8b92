// The Unix locale's character set, in which Wine reads the command line.
// Why: outside UTF-8 a name beyond ASCII reaches zarvo-host as another name.
#ifndef ZARVO_TOOLS_ZARVO_HOST_WINE_UNIX_LOCALE_H
#define ZARVO_TOOLS_ZARVO_HOST_WINE_UNIX_LOCALE_H

#include <string>

// The locale's name for character handling, from the values of LC_ALL,
// LC_CTYPE and LANG (nullptr or "" when unset), as the C library picks it:
// the first that is set, else "C".
std::string CharacterLocale(const char* lcAll, const char* lcCtype, const char* lang);

// The same, from this process's environment.
std::string EnvironmentCharacterLocale();

// Whether that locale's character set is UTF-8 ("C.UTF-8", "ja_JP.utf8").
bool IsUtf8Locale(const std::string& locale);

bool IsAscii(const std::wstring& text);

#endif
