// zarvo-host's command line.
#ifndef ZARVO_TOOLS_ZARVO_HOST_CLI_HOST_OPTIONS_H
#define ZARVO_TOOLS_ZARVO_HOST_CLI_HOST_OPTIONS_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/zarvo-host/cli/command_word.h"


struct HostOptions {
    std::string plugin;          // empty: zarvo.auo beside the program
    std::string input;           // YUV4MPEG2 file, "-" for standard input, or a .zarvo; empty: the pattern
    std::string inputFormat;     // --input-format: raw or y4m; "": by the name, then the first bytes
    std::string probe;           // --probe: the raw file whose frame size to tell; "" for an export
    bool verbose = false;        // --probe says how sure, and why
    std::string pattern = "bars";
    int32_t width = 720, height = 480;
    int32_t frames = -1;         // -1: all of the input, or 300 pattern frames
    bool sizeGiven = false;
    bool patternGiven = false;
    bool quiet = false;
    bool guiErrors = false;
    bool timing = false;          // say how much time went outside the plug-in
    std::string format;           // the writer --format (or --y4m) names; "": OUTPUT's extension says
    bool pad = false;             // pad to multiples of 16 for the plug-in, crop back for OUTPUT
    bool progress = false;        // progress lines into a standard error that is no terminal
    std::string rate = "25:1";    // the pattern's frame rate, N:D in lowest terms
    bool rateGiven = false;
    bool about = false;
    bool version = false;
    bool help = false;
    std::string output;
};

// Fills `options` from the arguments after the program name. Options with
// a value take it as the next argument or after '=' (--size=64x32); "--"
// ends the options, so that an OUTPUT may start with '-'. Returns false with
// a one-line reason in `error` when the arguments do not make a command.
bool ParseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error);

// Whether --input is raw frames, which carry no size of their own: by
// --input-format, else by its name (cli/raw_names.h).
bool ReadsRawFrames(const HostOptions& options);

// The rules between options, once every argument is read: false with the
// reason when they exclude each other or OUTPUT is missing.
bool CheckOptionCombination(const HostOptions& options, std::string& error);

// `options` again as words of a command for `shell`, each as it was
// given, OUTPUT not among them: those the table of options says shape the
// frames, and with `all` those that make the same export again too.
std::string OptionWords(const HostOptions& options, Shell shell, bool all);

// The help text, printed from the table of options; `formats`, the lines
// that list OUTPUT's formats, from the table of writers, and `inputs`
// those of the input formats, from the table of input formats.
std::string HostUsage(const std::string& formats, const std::string& inputs);

// Every option's name, and whether it takes a value: for the tests that
// hold each row in both of its forms.
struct OptionName {
    std::string name;
    bool takesValue;
};
std::vector<OptionName> HostOptionNames();

#endif
