// Wine turns the command line's bytes into Unicode in the Unix locale's
// character set, and file names back the same way. In a locale that is not
// UTF-8 (LC_ALL=C, say), a name outside ASCII reaches zarvo-host as other
// characters, and the file made is not the one the user named.
#ifndef ZARVO_TOOLS_ZARVO_HOST_WINE_UNIX_LOCALE_H
#define ZARVO_TOOLS_ZARVO_HOST_WINE_UNIX_LOCALE_H

#include <string>

// The locale's name for character handling, from the values of LC_ALL,
// LC_CTYPE and LANG (nullptr or "" when unset), as the C library picks it:
// the first that is set, else "C".
std::string CharacterLocale(const char* lcAll, const char* lcCtype, const char* lang);

// Whether that locale's character set is UTF-8 ("C.UTF-8", "ja_JP.utf8").
bool IsUtf8Locale(const std::string& locale);

bool IsAscii(const std::wstring& text);

#endif
