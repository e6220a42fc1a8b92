// Text between the encodings zarvo-host meets on Windows: the command line
// and the file system speak UTF-16, zarvo-host's messages UTF-8, the
// plug-in Shift_JIS for its texts and the ANSI code page for outputPath.
#ifndef ZARVO_TOOLS_ZARVO_HOST_WIN32_WIDE_TEXT_H
#define ZARVO_TOOLS_ZARVO_HOST_WIN32_WIDE_TEXT_H

#include <windows.h>

#include <string>

std::string Utf8FromWide(const std::wstring& wide);
std::wstring WideFromUtf8(const std::string& utf8);
// `text` NUL-terminated in `codePage`.
std::string Utf8FromCodePage(const char* text, UINT codePage);

// The plug-in's Shift_JIS text in UTF-8; "(none)" for a missing one.
std::string Utf8FromShiftJis(const char* text);

// `wide` in the ANSI code page, without best-fit replacements. False when a
// character has no place there; `unmappable` then says which, in UTF-8 with
// its code point ("Ω (U+03A9)").
bool AnsiFromWide(const std::wstring& wide, std::string& ansi, std::string& unmappable);

#endif
