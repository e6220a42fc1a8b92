#include "tools/zarvo-host/cli/command_word.h"

std::string CommandWord(const std::string& text) {
    const std::string plain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-+,/:=@%";
    if (!text.empty() && text.find_first_not_of(plain) == std::string::npos) return text;
    // Double quotes read alike in a POSIX shell and in cmd; single ones
    // where the text holds what a POSIX shell expands inside double quotes.
    if (text.find_first_of("\"$`!") == std::string::npos) return "\"" + text + "\"";
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
