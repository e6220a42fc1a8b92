// Words of the commands zarvo-host prints for a user to run, in the words
// of the shell that will read them: a POSIX shell under Wine, cmd on
// Windows.
#ifndef ZARVO_TOOLS_ZARVO_HOST_CLI_COMMAND_WORD_H
#define ZARVO_TOOLS_ZARVO_HOST_CLI_COMMAND_WORD_H

#include <string>

enum class Shell { Posix, Cmd };

// `text` as one word that `shell` hands the program as it is. POSIX: bare
// where nothing in it is the shell's, else in single quotes, a quote
// itself as '\''. cmd: bare where nothing in it is cmd's, else in double
// quotes as the C runtime reads them back (a backslash doubled before a
// quote or the end), and each % between quoted runs, where cmd reads no
// variable.
std::string CommandWord(const std::string& text, Shell shell);

// `path` as the first word of a command, the program to run: cmd ends a
// command's name at a comma, a semicolon or an equals sign as at a blank,
// where a program reads them as part of its words, so there they are
// quoted too.
std::string ProgramWord(const std::string& path, Shell shell);

// OUTPUT as the last word of a zarvo-host command: after "--" where it
// starts with '-' (but is not "-" alone), which would read as an option.
std::string OutputWords(const std::string& output, Shell shell);

#endif
