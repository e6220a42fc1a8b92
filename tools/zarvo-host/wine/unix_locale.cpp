/*
 * Picks the locale name that governs characters and tells whether its character set is UTF-8,
 * working on the name alone without asking the C library.
 */
#include "tools/zarvo-host/wine/unix_locale.h"

#include <cctype>
#include <cstdlib>

std::string CharacterLocale(const char* lcAll, const char* lcCtype, const char* lang) {
    for (const char* value : {lcAll, lcCtype, lang}) {
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

std::string EnvironmentCharacterLocale() {
    return CharacterLocale(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

bool IsUtf8Locale(const std::string& locale) {
    // The character set follows the dot, up to a modifier.
    const size_t dot = locale.find('.');
    if (dot == std::string::npos) return false;
    std::string charset;
    // Dashes are dropped and letters lowered, so "ja_JP.UTF-8@x" yields "utf8", as does
    // "ja_JP.utf8".
    for (size_t i = dot + 1; i < locale.size() && locale[i] != '@'; ++i) {
        if (locale[i] != '-') charset.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(locale[i]))));
    }
    return charset == "utf8";
}

// Empty text counts as ASCII.
bool IsAscii(const std::wstring& text) {
    for (wchar_t c : text) {
        if (static_cast<unsigned long>(c) > 0x7f) return false;
    }
    return true;
}
