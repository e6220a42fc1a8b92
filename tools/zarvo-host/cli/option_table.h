// The table of zarvo-host's options: each row its names, its value, its
// line of help, what it sets, and how the commands zarvo-host prints write
// it again. The parser, the help and every printed command walk this one
// table, so that an option added here reaches all of them.
#ifndef ZARVO_TOOLS_ZARVO_HOST_CLI_OPTION_TABLE_H
#define ZARVO_TOOLS_ZARVO_HOST_CLI_OPTION_TABLE_H

#include <string>
#include <vector>

#include "tools/zarvo-host/cli/command_word.h"
#include "tools/zarvo-host/cli/host_options.h"

// Which printed commands carry an option again.
enum class Carried {
    ShapesFrames,  // every one: it changes which frames are made, or how
    WithExport,    // those that make the same export again
    Never,         // it asks for no export (--help), or another row says it (--y4m)
};

struct OptionRow {
    const char* name;
    const char* aliases;  // other spellings, space-separated; "" for none
    const char* value;    // what the value is, for the usage; nullptr for a flag
    const char* help;
    bool (*set)(HostOptions& o, const std::string& option, const std::string& value, std::string& error);
    Carried carried;
    // Whether the option was given, and its value as it is written again
    // ("" for a flag); nullptr where it is Never carried.
    bool (*given)(const HostOptions& o, std::string& value);
};

const std::vector<OptionRow>& HostOptionTable();

// OptionWords over any table: for the tests that add a row to a copy.
std::string OptionWordsOf(const std::vector<OptionRow>& table, const HostOptions& options, Shell shell, bool all);

#endif
