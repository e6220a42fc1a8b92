// Names in the commands zarvo-host prints for a user to run.
#ifndef ZARVO_TOOLS_ZARVO_HOST_CLI_COMMAND_WORD_H
#define ZARVO_TOOLS_ZARVO_HOST_CLI_COMMAND_WORD_H

#include <string>

// `text` as one word of a command line, quoted where the shell would split
// or expand it.
std::string CommandWord(const std::string& text);

#endif
