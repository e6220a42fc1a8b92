#include "tools/zarvo-host/cli/command_word.h"

namespace {

bool AllOf(const std::string& text, const char* plain) {
    return !text.empty() && text.find_first_not_of(plain) == std::string::npos;
}

std::string PosixWord(const std::string& text) {
    if (AllOf(text, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-+,/:=@%")) return text;
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The C runtime splits a command line at spaces outside double quotes; in
// them, 2n backslashes before a quote are n, and 2n + 1 are n and the
// quote itself.
std::string QuotedForRuntime(const std::string& text) {
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : text) {
        if (c == '"') quoted += std::string(backslashes + 1, '\\');
        backslashes = c == '\\' ? backslashes + 1 : 0;
        quoted += c;
    }
    return quoted + std::string(backslashes, '\\') + "\"";
}

// cmd reads %NAME% as a variable even inside double quotes: where the text
// holds a %, every run between them is quoted, so that what stands between
// two is never a name a variable can have (it holds a quote).
std::string CmdWord(const std::string& text) {
    const char plain[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-+,/:=@\\";
    if (text.find('%') == std::string::npos) return AllOf(text, plain) ? text : QuotedForRuntime(text);
    std::string word;
    for (size_t at = 0;;) {
        const size_t percent = text.find('%', at);
        word += QuotedForRuntime(text.substr(at, percent == std::string::npos ? std::string::npos : percent - at));
        if (percent == std::string::npos) return word;
        word += '%';
        at = percent + 1;
    }
}

}  // namespace

std::string CommandWord(const std::string& text, Shell shell) {
    return shell == Shell::Posix ? PosixWord(text) : CmdWord(text);
}
