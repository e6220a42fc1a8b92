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
// two is never a name a variable can have (it holds a quote). `quote` makes
// one run a quoted word.
std::string QuotedAroundPercents(const std::string& text, std::string (*quote)(const std::string&)) {
    std::string word;
    for (size_t at = 0;;) {
        const size_t percent = text.find('%', at);
        word += quote(text.substr(at, percent == std::string::npos ? std::string::npos : percent - at));
        if (percent == std::string::npos) return word;
        word += '%';
        at = percent + 1;
    }
}

constexpr char kCmdPlain[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-+,/:=@\\";

std::string CmdWord(const std::string& text) {
    if (text.find('%') == std::string::npos) return AllOf(text, kCmdPlain) ? text : QuotedForRuntime(text);
    return QuotedAroundPercents(text, &QuotedForRuntime);
}

// A command's name is read by cmd alone, which takes out its quotes and
// reads no backslash before one.
std::string QuotedForCmdName(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::string CommandWord(const std::string& text, Shell shell) {
    return shell == Shell::Posix ? PosixWord(text) : CmdWord(text);
}

std::string ProgramWord(const std::string& path, Shell shell) {
    if (shell == Shell::Posix) return PosixWord(path);
    const bool plain = AllOf(path, kCmdPlain) && path.find_first_of(",;=") == std::string::npos;
    if (path.find('%') == std::string::npos) return plain ? path : QuotedForCmdName(path);
    return QuotedAroundPercents(path, &QuotedForCmdName);
}

std::string OutputWords(const std::string& output, Shell shell) {
    const bool looksLikeOption = output.size() > 1 && output[0] == '-';
    return (looksLikeOption ? "-- " : "") + CommandWord(output, shell);
}
