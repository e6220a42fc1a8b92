// How each shell zarvo-host prints for reads a command line back into the
// words a program is handed: a model of the rules, for the tests and the
// fuzz target of the quoting.
#ifndef ZARVO_TESTS_HOST_SHELL_WORDS_H
#define ZARVO_TESTS_HOST_SHELL_WORDS_H

#include <string>
#include <vector>

// A POSIX shell's words: blanks split them; single quotes hold anything
// but themselves; in double quotes a backslash escapes $ ` " \ and a line
// end; outside quotes it escapes any character. False when the line holds
// anything the shell would expand or act on: $ or ` outside single quotes,
// and | & ; < > ( ) * ? [ ] { } ~ # ! outside quotes.
bool PosixWords(const std::string& line, std::vector<std::string>& words);

// What cmd hands a program, read back by the C runtime: cmd's %NAME%
// expansion, then ^ and its specials outside double quotes, then the
// runtime's split (blanks outside quotes; 2n backslashes before a quote are
// n, 2n + 1 are n and the quote). False where cmd might expand or act on
// the line: a %...% pair that could name a variable, & | < > ( ) outside
// quotes, or a pair of quotes inside quotes, which runtimes read apart.
// A %...% pair whose name holds a quote names no variable.
bool CmdWords(const std::string& line, std::vector<std::string>& words);

// The program cmd runs for `line`: its first word, which ends at a blank,
// a comma, a semicolon or an equals sign outside double quotes, the quotes
// taken out. False where cmd might expand or act on the line, as above.
bool CmdProgramName(const std::string& line, std::string& name);

#endif
