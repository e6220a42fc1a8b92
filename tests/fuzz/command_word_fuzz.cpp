// Names through the quoting of each shell zarvo-host prints for, and back
// through that shell's rules: whatever a name holds, the shell hands the
// program that name, as one word, and acts on nothing in it.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/host/shell_words.h"
#include "tools/zarvo-host/cli/command_word.h"
#include "tools/zarvo-host/cli/host_options.h"

namespace {

void ReadsBack(const std::string& text, Shell shell) {
    std::vector<std::string> words;
    const std::string line = "zarvo-host --input " + CommandWord(text, shell) + " -";
    const bool read = shell == Shell::Posix ? PosixWords(line, words) : CmdWords(line, words);
    if (!read || words != std::vector<std::string>{"zarvo-host", "--input", text, "-"}) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A name holds no NUL; on Windows no double quote either, nor a line end
    // that cmd would end the line at.
    std::string name(reinterpret_cast<const char*>(data), size);
    if (name.find('\0') != std::string::npos) return 0;
    ReadsBack(name, Shell::Posix);
    if (name.find_first_of("\"\r\n") == std::string::npos) ReadsBack(name, Shell::Cmd);
    // As the program's own path, the first word cmd reads.
    std::string program;
    if (name.find_first_of("\"\r\n") == std::string::npos && !name.empty() &&
        (!CmdProgramName(ProgramWord(name, Shell::Cmd) + " next", program) || program != name)) {
        __builtin_trap();
    }
    // And the options the printed commands carry again, as words of each,
    // with OUTPUT after them read back as OUTPUT.
    HostOptions options;
    options.input = name.empty() ? "-" : name;
    options.plugin = name;
    options.pad = size % 2 == 1;
    for (const Shell shell : {Shell::Posix, Shell::Cmd}) {
        if (shell == Shell::Cmd && name.find_first_of("\"\r\n") != std::string::npos) continue;
        std::vector<std::string> words;
        const std::string line = OptionWords(options, shell, true) + " " + OutputWords(options.input, shell);
        const bool read = shell == Shell::Posix ? PosixWords(line, words) : CmdWords(line, words);
        if (!read) __builtin_trap();
        std::vector<const char*> args;
        for (const std::string& word : words) args.push_back(word.c_str());
        HostOptions again;
        std::string error;
        if (!ParseHostOptions(static_cast<int>(args.size()), args.data(), again, error) ||
            again.plugin != options.plugin || again.input != options.input || again.pad != options.pad ||
            again.output != options.input) {
            __builtin_trap();
        }
    }
    return 0;
}
