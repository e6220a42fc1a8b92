// The words a program is handed, one a line in UTF-8 into the file its first
// word names: what cmd made of a command line, for the tests of the words
// zarvo-host prints.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    FILE* out = _wfopen(argv[1], L"wb");
    if (out == nullptr) return 1;
    for (int i = 2; i < argc; ++i) {
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string word(static_cast<size_t>(bytes > 0 ? bytes - 1 : 0), '\0');
        if (bytes > 1) WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, &word[0], bytes, nullptr, nullptr);
        std::fprintf(out, "%s\n", word.c_str());
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
