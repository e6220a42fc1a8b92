/*
 * Recodes a whole string between UTF-8 and code page 932, through UTF-16 on Windows and directly
 * with iconv elsewhere. The public functions differ only in the order of the two encodings, and a
 * failed decode throws instead of returning partial text.
 */
#include "tests/support/shift_jis.h"

#include <stdexcept>
#include <vector>

#ifdef _WIN32
#include <windows.h>

namespace {
std::string Recode(const std::string& in, UINT from, UINT to) {
    // This first call only measures, and its flag makes malformed input return 0. Empty input
    // returns 0 as well, hence the test for it below.
    const int wide = MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, in.data(), static_cast<int>(in.size()), nullptr, 0);
    if (wide <= 0 && !in.empty()) throw std::runtime_error("cannot decode text");
    std::vector<wchar_t> w(wide + 1);
    MultiByteToWideChar(from, 0, in.data(), static_cast<int>(in.size()), w.data(), wide);
    const int bytes = WideCharToMultiByte(to, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string out(bytes, '\0');
    WideCharToMultiByte(to, 0, w.data(), wide, &out[0], bytes, nullptr, nullptr);
    return out;
}
}  // namespace

std::string Utf8ToCp932(const std::string& utf8) { return Recode(utf8, CP_UTF8, 932); }
std::string Cp932ToUtf8(const std::string& cp932) { return Recode(cp932, 932, CP_UTF8); }

#else
#include <iconv.h>

namespace {
std::string Recode(const std::string& in, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no iconv converter");
    // A half-width katakana grows from one byte to three in UTF-8, so four per input byte are
    // enough.
    std::vector<char> out(in.size() * 4 + 4);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    const size_t result = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // Closed before the result is tested, so that the throw does not leak the converter.
    iconv_close(cd);
    if (result == static_cast<size_t>(-1)) throw std::runtime_error("cannot convert text");
    return std::string(out.data(), dst);
}
}  // namespace

std::string Utf8ToCp932(const std::string& utf8) { return Recode(utf8, "UTF-8", "CP932"); }
std::string Cp932ToUtf8(const std::string& cp932) { return Recode(cp932, "CP932", "UTF-8"); }
#endif
