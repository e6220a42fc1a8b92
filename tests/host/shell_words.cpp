/*
 * Splits command lines into words by a POSIX shell's rules and by cmd's, giving up with false at
 * whatever a shell might expand or act on. The POSIX reader needs a single scan. The two cmd
 * readers share a pass that looks for variables and one that takes out carets, then work on the
 * text the second leaves, where the quotes still stand because both need them. Results are cleared
 * on entry, but after false they may hold what was read so far.
 */
#include "tests/host/shell_words.h"

#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

bool PosixWords(const std::string& line, std::vector<std::string>& words) {
    words.clear();
    std::string word;
    bool inWord = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (IsBlank(c)) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        // Set before any quote is read, so that '' or "" alone still makes a word, the empty one.
        inWord = true;
        if (c == '\'') {
            const size_t end = line.find('\'', i + 1);
            if (end == std::string::npos) return false;
            word += line.substr(i + 1, end - i - 1);
            // Rests on the closing quote, which the loop's ++i then passes: for 'ab' at 0, end is
            // 3 and the word gains substr(1, 2).
            i = end;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i >= line.size()) return false;
                if (line[i] == '"') break;
                if (line[i] == '$' || line[i] == '`') return false;
                // Before any other character the backslash stays: "a\b" gives a\b. An escaped $ or
                // ` is consumed here, so the test above refuses bare ones only.
                if (line[i] == '\\' && i + 1 < line.size() && std::strchr("$`\"\\\n", line[i + 1]) != nullptr) {
                    if (line[++i] != '\n') word += line[i];
                    continue;
                }
                word += line[i];
            }
        } else if (c == '\\') {
            if (++i >= line.size()) return false;
            if (line[i] != '\n') word += line[i];
        } else if (std::strchr("$`|&;<>()*?[]{}~#!", c) != nullptr) {
            return false;
        } else {
            word += c;
        }
    }
    if (inWord) words.push_back(word);
    return true;
}

namespace {

// cmd's first pass: %NAME% is a variable's value. A name that holds a
// quote is none a user can set, and is left as it is, as is a lone %.
bool NoVariables(const std::string& line) {
    // Percent signs are taken in pairs. %% has an empty name, which holds no quote, and is
    // refused; after %a"b% the search goes on past the closing sign.
    for (size_t at = line.find('%'); at != std::string::npos;) {
        const size_t next = line.find('%', at + 1);
        if (next == std::string::npos) return true;
        if (line.substr(at + 1, next - at - 1).find('"') == std::string::npos) return false;
        at = line.find('%', next + 1);
    }
    return true;
}

// cmd's second pass: ^ outside quotes takes the next character as it is.
bool CaretsAndSpecials(const std::string& line, std::string& out) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') quoted = !quoted;
        // A quote after ^ is copied without turning quoted, yet RuntimeWords still reads it as a
        // quote.
        if (!quoted && c == '^') {
            if (++i >= line.size()) return false;
            out += line[i];
            continue;
        }
        if (!quoted && std::strchr("&|<>()", c) != nullptr) return false;
        out += c;
    }
    return true;
}

bool RuntimeWords(const std::string& line, std::vector<std::string>& words) {
    std::string word;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (!quoted && IsBlank(c)) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
            ++i;
            continue;
        }
        inWord = true;
        if (c == '\\') {
            size_t n = 0;
            while (i < line.size() && line[i] == '\\') ++n, ++i;
            // Three backslashes and a quote give one backslash and a plain quote; four give two,
            // and the quote is left for the next round to open or close with.
            if (i < line.size() && line[i] == '"') {
                word += std::string(n / 2, '\\');
                if (n % 2 == 1) {
                    word += '"';
                    ++i;
                }
            } else {
                word += std::string(n, '\\');
            }
            continue;
        }
        if (c == '"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') return false;
            quoted = !quoted;
            ++i;
            continue;
        }
        word += c;
        ++i;
    }
    if (quoted) return false;
    if (inWord) words.push_back(word);
    return true;
}

}  // namespace

bool CmdWords(const std::string& line, std::vector<std::string>& words) {
    words.clear();
    std::string passed;
    return NoVariables(line) && CaretsAndSpecials(line, passed) && RuntimeWords(passed, words);
}

bool CmdProgramName(const std::string& line, std::string& name) {
    name.clear();
    std::string passed;
    if (!NoVariables(line) || !CaretsAndSpecials(line, passed)) return false;
    bool quoted = false;
    for (const char c : passed) {
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (IsBlank(c) || std::strchr(",;=", c) != nullptr)) break;
        name += c;
    }
    // The loop breaks only outside quotes, so quoted here means one was never closed.
    return !quoted;
}
