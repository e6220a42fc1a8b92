// Converts between UTF-8 and code page 932 with the platform's converter
// (iconv natively, the Windows code page tables under Windows).
#ifndef ZARVO_TESTS_SUPPORT_SHIFT_JIS_H
#define ZARVO_TESTS_SUPPORT_SHIFT_JIS_H

#include <string>

std::string Utf8ToCp932(const std::string& utf8);
std::string Cp932ToUtf8(const std::string& cp932);

#endif
