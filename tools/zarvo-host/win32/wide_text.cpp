/*
 * Converts text with the Windows conversion calls, in two passes: the first asks for the length,
 * the second fills a buffer of exactly that length. The conversion to the ANSI code page also
 * converts the result back and compares, so that a loss is noticed and the character behind it can
 * be named.
 */
#include "tools/zarvo-host/win32/wide_text.h"

#include <cstdio>
#include <vector>

std::string Utf8FromWide(const std::wstring& wide) {
    // The conversion call treats a length of 0 as an error, so empty text is answered here. With
    // an explicit length no terminator is counted, and NULs inside the text are kept.
    if (wide.empty()) return std::string();
    const int size = static_cast<int>(wide.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(bytes, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, &out[0], bytes, nullptr, nullptr);
    return out;
}

std::wstring WideFromUtf8(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    const int size = static_cast<int>(utf8.size());
    const int chars = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring out(chars, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, &out[0], chars);
    return out;
}

std::string Utf8FromCodePage(const char* text, UINT codePage) {
    const int chars = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
    // A length of -1 makes the count include the terminator: "ab" gives 3 and is cut to 2 below. 1
    // is an empty text and 0 a failed conversion; both give an empty string.
    if (chars <= 1) return std::string();
    std::wstring wide(chars, L'\0');
    MultiByteToWideChar(codePage, 0, text, -1, &wide[0], chars);
    wide.resize(chars - 1);
    return Utf8FromWide(wide);
}

namespace {

// Whether `wide` goes into the ANSI code page and back unchanged.
bool RoundTrips(const std::wstring& wide, std::string* ansi) {
    const int size = static_cast<int>(wide.size());
    BOOL usedDefault = FALSE;
    const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0,
                                          nullptr, &usedDefault);
    if (usedDefault || (bytes == 0 && size > 0)) return false;
    std::string out(bytes, '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, &out[0], bytes, nullptr,
                        &usedDefault);
    const int chars = MultiByteToWideChar(CP_ACP, 0, out.data(), bytes, nullptr, 0);
    std::wstring back(chars, L'\0');
    MultiByteToWideChar(CP_ACP, 0, out.data(), bytes, &back[0], chars);
    // The comparison catches a character that comes back as another one although no default
    // character was used.
    if (usedDefault || back != wide) return false;
    if (ansi != nullptr) *ansi = out;
    return true;
}

}  // namespace

bool AnsiFromWide(const std::wstring& wide, std::string& ansi, std::string& unmappable) {
    // A system whose ANSI code page is UTF-8 holds every character.
    if (GetACP() == CP_UTF8) {
        ansi = Utf8FromWide(wide);
        return true;
    }
    if (RoundTrips(wide, &ansi)) return true;
    // Find the first character (a surrogate pair counts as one) that fails.
    for (size_t i = 0; i < wide.size(); ++i) {
        const size_t length = (wide[i] >= 0xD800 && wide[i] < 0xDC00 && i + 1 < wide.size()) ? 2 : 1;
        const std::wstring one = wide.substr(i, length);
        if (!RoundTrips(one, nullptr)) {
            unsigned codePoint = one[0];
            // Each half carries 10 bits. For D83D DE00 that is 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            if (length == 2) codePoint = 0x10000 + ((one[0] - 0xD800) << 10) + (one[1] - 0xDC00);
            char number[16];
            std::snprintf(number, sizeof number, "U+%04X", codePoint);
            unmappable = Utf8FromWide(one) + " (" + number + ")";
            return false;
        }
        // The loop adds one itself, so a pair moves i on by two and its second half is not tested
        // alone.
        i += length - 1;
    }
    // Reached when each character passes alone but the whole text did not, so no single one can be
    // named.
    unmappable = "?";
    return false;
}

std::string Utf8FromShiftJis(const char* text) {
    return text != nullptr ? Utf8FromCodePage(text, 932) : "(none)";
}
