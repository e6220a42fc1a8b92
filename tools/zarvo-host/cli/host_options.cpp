/*
 * Turns the command line into HostOptions and back into words, with one table of options behind
 * parsing, help and printed commands. ParseHostOptions walks the arguments from left to right:
 * TakeOption finds an option's row, settles its value and calls the row's set function, and other
 * arguments go to SetOutput. Rules that need all the arguments wait for CheckOptionCombination, to
 * be called after parsing. OptionWordsOf goes the other way, asking each carried row whether its
 * option was given and with what value. A refusal is a false with its reason in error.
 */
#include "tools/zarvo-host/cli/host_options.h"

#include <iterator>

#include <cstdlib>
#include <cstring>

#include "tools/zarvo-host/cli/decimal_digits.h"
#include "tools/zarvo-host/cli/frame_rate.h"
#include "tools/zarvo-host/cli/frame_size.h"
#include "tools/zarvo-host/cli/option_table.h"
#include "tools/zarvo-host/cli/raw_names.h"

namespace {

// An empty name is a script's unset variable, never a file to use.
bool SetName(std::string& field, const std::string& option, const std::string& value, std::string& error) {
    if (value.empty()) {
        error = option + " wants a file name, not ''";
        return false;
    }
    field = value;
    return true;
}

// The result is false in every case, so that a row can end in `return Wants(...)` or put it after
// a parse with ||: a parse that succeeds skips it, one that fails gets the reason and the false.
bool Wants(const std::string& option, const char* what, const std::string& value, std::string& error) {
    error = option + " wants " + what + ", not '" + value + "'";
    return false;
}

// --format, or --y4m for --format y4m. Which names a writer is the
// preflight's to say, from the table of writers.
bool SetFormat(HostOptions& o, const std::string& option, const std::string& format, std::string& error) {
    // An empty format field stands for "not given", so an empty name must not get as far as being
    // stored.
    if (format.empty()) return Wants(option, "a format name", format, error);
    // The same name twice passes, so --y4m beside --format y4m is accepted in either order; two
    // different names are refused.
    if (!o.format.empty() && o.format != format) {
        error = "two formats for OUTPUT: " + o.format + " and " + format;
        return false;
    }
    o.format = format;
    return true;
}

// How a row's option is read back from the options, for the printed
// commands.
template <std::string HostOptions::*field>
bool GivenText(const HostOptions& o, std::string& value) {
    // The fields read this way start empty and their set functions refuse an empty value, so text
    // in one means its option was given.
    value = o.*field;
    return !value.empty();
}
template <bool HostOptions::*flag>
bool GivenFlag(const HostOptions& o, std::string& value) {
    value.clear();
    return o.*flag;
}

// Every option, once: its names, its value, its line of help, what it sets
// and how it is carried again.
const OptionRow kOptions[] = {
    {"--plugin", "", "PATH", "the plug-in to load (default: zarvo.auo beside zarvo-host)",
     [](HostOptions& o, const std::string& n, const std::string& v, std::string& e) { return SetName(o.plugin, n, v, e); },
     Carried::ShapesFrames, &GivenText<&HostOptions::plugin>},
    {"--input", "", "FILE", "a clip in an input format below ( - standard input)",
     [](HostOptions& o, const std::string& n, const std::string& v, std::string& e) { return SetName(o.input, n, v, e); },
     Carried::ShapesFrames, &GivenText<&HostOptions::input>},
    {"--input-format", "", "NAME", "raw or y4m, whatever --input's name says",
     [](HostOptions& o, const std::string& n, const std::string& v, std::string& e) {
         // Stores and answers in one expression: v is one of two non-empty names here, so the
         // result is true.
         if (v == "raw" || v == "y4m") return !(o.inputFormat = v).empty();
         return Wants(n, "raw or y4m", v, e);
     },
     Carried::ShapesFrames, &GivenText<&HostOptions::inputFormat>},
    {"--probe", "", "FILE", "tell the frame size of a .zarvo (with --size: check that one)",
     [](HostOptions& o, const std::string& n, const std::string& v, std::string& e) { return SetName(o.probe, n, v, e); },
     Carried::Never, nullptr},
    {"--verbose", "", nullptr, "--probe: say how sure, and why",
     [](HostOptions& o, const std::string&, const std::string&, std::string&) { return o.verbose = true; },
     Carried::Never, nullptr},
    {"--pattern", "", "NAME", "bars or noise",
     [](HostOptions& o, const std::string&, const std::string& v, std::string& e) {
         o.pattern = v;
         // The pattern has a default, bars, so its text cannot tell whether the option was typed.
         // This flag does, for the clash with --input and for the printed commands.
         o.patternGiven = true;
         if (v == "bars" || v == "noise") return true;
         e = "unknown pattern '" + v + "' (bars or noise)";
         return false;
     },
     Carried::ShapesFrames, [](const HostOptions& o, std::string& v) { v = o.pattern; return o.patternGiven; }},
    {"--size", "", "WxH", "the frame size of the pattern, or of raw frames",
     [](HostOptions& o, const std::string& n, const std::string& v, std::string& e) {
         // Width and height start at 720x480, so here too a flag has to record that a size was
         // typed.
         o.sizeGiven = true;
         return ParseSize(v, o.width, o.height) || Wants(n, "WIDTHxHEIGHT", v, e);
     },
     Carried::ShapesFrames, [](const HostOptions& o, std::string& v) { v = SizeText(o.width, o.height); return o.sizeGiven; }},
    {"--frames", "", "N", "the pattern's frame count, or at most N frames of the input",
     [](HostOptions& o, const std::string& n, const std::string& v, std::string& e) {
         // ParseCount takes no sign, so a given count is 0 or more and the default of -1 is left
         // to mean "not given". That is what the row's last function tests: --frames 0 counts as
         // given and is written again as 0.
         return ParseCount(v, o.frames) || Wants(n, "a count", v, e);
     },
     Carried::ShapesFrames, [](const HostOptions& o, std::string& v) { v = std::to_string(o.frames); return o.frames >= 0; }},
    {"--rate", "", "RATE", "the rate of the pattern (25), or of an input that says none",
     [](HostOptions& o, const std::string& n, const std::string& v, std::string& e) {
         Ratio rate;
         o.rateGiven = true;
         if (!ParseFrameRate(v, rate)) return Wants(n, "a frame rate (30000/1001, 30000:1001, 29.97, 25)", v, e);
         // Kept as N:D whichever spelling was typed: 30000/1001 is stored as 30000:1001 and 25 as
         // 25:1, and printed commands carry that form.
         o.rate = RatioText(rate, ':');
         return true;
     },
     Carried::ShapesFrames, [](const HostOptions& o, std::string& v) { v = o.rate; return o.rateGiven; }},
    {"--format", "", "NAME", "OUTPUT's format (below); default: by its extension", &SetFormat,
     Carried::WithExport, &GivenText<&HostOptions::format>},
    {"--y4m", "", nullptr, "short for --format y4m",
     [](HostOptions& o, const std::string& n, const std::string&, std::string& e) { return SetFormat(o, n, "y4m", e); },
     Carried::Never, nullptr},
    {"--pad", "", nullptr, "pad sizes off 16 for the plug-in, and crop every frame back",
     [](HostOptions& o, const std::string&, const std::string&, std::string&) { return o.pad = true; },
     Carried::ShapesFrames, &GivenFlag<&HostOptions::pad>},
    {"--quiet", "", nullptr, "no progress bar, only the closing lines",
     [](HostOptions& o, const std::string&, const std::string&, std::string&) { return o.quiet = true; },
     Carried::WithExport, &GivenFlag<&HostOptions::quiet>},
    {"--gui-errors", "", nullptr, "show the plug-in's error boxes instead of printing them",
     [](HostOptions& o, const std::string&, const std::string&, std::string&) { return o.guiErrors = true; },
     Carried::WithExport, &GivenFlag<&HostOptions::guiErrors>},
    {"--progress", "", nullptr, "a progress line a second where stderr is no terminal",
     [](HostOptions& o, const std::string&, const std::string&, std::string&) { return o.progress = true; },
     Carried::WithExport, &GivenFlag<&HostOptions::progress>},
    {"--timing", "", nullptr, "say how much of the export went to drawing or reading frames",
     [](HostOptions& o, const std::string&, const std::string&, std::string&) { return o.timing = true; },
     Carried::WithExport, &GivenFlag<&HostOptions::timing>},
    {"--about", "", nullptr, "print the plug-in's name, file filter and about text",
     [](HostOptions& o, const std::string&, const std::string&, std::string&) { return o.about = true; },
     Carried::Never, nullptr},
    {"--version", "", nullptr, "print zarvo-host's version and the plug-in's about text",
     [](HostOptions& o, const std::string&, const std::string&, std::string&) { return o.version = true; },
     Carried::Never, nullptr},
    {"--help", "-h -?", nullptr, "print this help",
     [](HostOptions& o, const std::string&, const std::string&, std::string&) { return o.help = true; },
     Carried::Never, nullptr},
};

// Aliases match as whole words: the list gets a space at each end and is searched for the name
// between two spaces, so " -h -? " holds -h but not a lone "-". The name must not be empty, since
// two spaces are found in the padded list of a row without aliases; TakeOption passes names that
// start with '-'.
bool IsNamed(const OptionRow& row, const std::string& name) {
    if (name == row.name) return true;
    const std::string aliases = std::string(" ") + row.aliases + " ";
    return aliases.find(" " + name + " ") != std::string::npos;
}

const OptionRow* FindOption(const std::string& name) {
    for (const OptionRow& row : kOptions) {
        if (IsNamed(row, name)) return &row;
    }
    return nullptr;
}

// An empty argument lands here too, because the parser takes anything shorter than two characters
// for OUTPUT. outputGiven belongs to ParseHostOptions and lasts for the whole walk, so a second
// OUTPUT is refused even when it repeats the first.
bool SetOutput(HostOptions& options, const std::string& arg, bool& outputGiven, std::string& error) {
    if (arg.empty()) {
        error = "OUTPUT is an empty name";
        return false;
    }
    if (outputGiven) {
        error = "more than one OUTPUT: '" + options.output + "' and '" + arg + "'";
        return false;
    }
    outputGiven = true;
    options.output = arg;
    return true;
}

// One option from argv[i], with its value as the rest after '=' or as the
// next argument.
bool TakeOption(int argc, const char* const* argv, int& i, HostOptions& options, std::string& error) {
    const std::string arg = argv[i];
    // Only the first '=' splits: --input=a=b.y4m gives the name --input and the value a=b.y4m.
    // Without one, find returns npos and substr(0, npos) is the whole argument.
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const OptionRow* row = FindOption(name);
    if (row == nullptr) {
        error = "unknown option " + (equals == std::string::npos ? name : arg);
        return false;
    }
    std::string value;
    // Without this test --pad=1 would set the flag and drop the 1 without a word.
    if (row->value == nullptr && equals != std::string::npos) {
        error = name + " takes no value";
        return false;
    }
    if (row->value != nullptr) {
        // A value that is empty after '=' still counts as a value: --frames= goes on to the row's
        // set function, which refuses it with its own reason.
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < argc) {
            // Moves the caller's index as well, so that the loop in ParseHostOptions does not read
            // the value again as an argument. The next argument is taken whatever it starts with:
            // "--input -" needs that, and "--input --pad" makes --pad the file name.
            value = argv[++i];
        } else {
            error = name + " needs a value";
            return false;
        }
    }
    return row->set(options, name, value, error);
}

}  // namespace

bool ReadsRawFrames(const HostOptions& options) {
    return options.inputFormat.empty() ? NamesRawFrames(options.input) : options.inputFormat == "raw";
}

// The first rule broken is the one reported, so the order of the branches decides which reason the
// user sees.
bool CheckOptionCombination(const HostOptions& options, std::string& error) {
    if (!options.probe.empty() && (!options.input.empty() || options.patternGiven || !options.output.empty())) {
        error = "--probe reads FILE alone: no --input, --pattern or OUTPUT beside it";
    } else if (!options.probe.empty()) {
        // Has to leave before the OUTPUT rule below, which a probe could not meet: an OUTPUT
        // beside --probe was refused just above.
        return true;
    } else if (options.verbose) {
        error = "--verbose is for --probe";
    } else if (!options.input.empty() && options.patternGiven) {
        error = "--input and --pattern exclude each other";
    } else if (!options.input.empty() && options.sizeGiven && !ReadsRawFrames(options)) {
        // With --input-format y4m a --size 64x32 ends here; with --input-format raw it passes,
        // since raw frames need to be told their size.
        error = "--size is for the pattern and raw frames (a .zarvo, or --input-format raw); a YUV4MPEG2 input "
                "carries its own size";
    } else if (!options.inputFormat.empty() && options.input.empty()) {
        error = "--input-format is for --input";
    } else if (!options.about && !options.version && options.output.empty()) {
        error = "no OUTPUT file given";
    }
    // The result is read off error, so the caller must hand it in empty: text left from an earlier
    // step would turn a good combination into a refusal.
    return error.empty();
}

// Copied from the array on the first call and kept from then on, so that OptionWordsOf can walk
// this table or a longer copy alike.
const std::vector<OptionRow>& HostOptionTable() {
    static const std::vector<OptionRow> table(std::begin(kOptions), std::end(kOptions));
    return table;
}

// Words come out in the table's order, not the order typed. For --quiet --input a.y4m the line is
// "--input a.y4m", and with `all` it is "--input a.y4m --quiet".
std::string OptionWordsOf(const std::vector<OptionRow>& table, const HostOptions& options, Shell shell, bool all) {
    std::string line;
    for (const OptionRow& row : table) {
        std::string value;
        // The test for Never must stay ahead of the call: those rows may have a null `given`, and
        // || stops before it is reached.
        if (row.carried == Carried::Never || (row.carried == Carried::WithExport && !all) || !row.given(options, value)) {
            continue;
        }
        line += (line.empty() ? "" : " ") + std::string(row.name);
        if (row.value != nullptr) line += " " + CommandWord(value, shell);
    }
    return line;
}

std::string OptionWords(const HostOptions& options, Shell shell, bool all) {
    return OptionWordsOf(HostOptionTable(), options, shell, all);
}

std::string HostUsage(const std::string& formats, const std::string& inputs) {
    std::string usage =
        "usage: zarvo-host [OPTION...] [--] OUTPUT\n"
        "\n"
        "Exports frames through the zarvo output plug-in into OUTPUT, in the format\n"
        "--format names or else OUTPUT's extension says (formats below; raw planar\n"
        "4:2:0 for any other name). An existing OUTPUT is replaced. Frames come\n"
        "from --input ('-' for standard input) in an input format below, or from a\n"
        "moving test pattern (--pattern bars or noise; the default is bars,\n"
        "720x480, 300 frames). OUTPUT '-' is standard output. The size, the rate and\n"
        "the ffmpeg command that reads OUTPUT back are printed on standard error.\n"
        "NUL discards the frames.\n"
        "\n";
    for (const OptionRow& row : kOptions) {
        std::string names = row.name;
        if (row.value != nullptr) names += std::string(" ") + row.value;
        std::string aliases = row.aliases;
        // "-h -?" becomes "-h, -?". The search resumes two characters on, past the comma and space
        // just written; one character on it would find the new space again and never end.
        for (size_t at = aliases.find(' '); at != std::string::npos; at = aliases.find(' ', at + 2)) {
            aliases.replace(at, 1, ", ");
        }
        if (!aliases.empty()) names += ", " + aliases;
        // Names fill a column of 16: "--help, -h, -?" is 14 long and gets 2 spaces. Longer ones,
        // such as "--input-format NAME" with 19, get a single space, and the test keeps the
        // unsigned subtraction from wrapping.
        usage += "  " + names + std::string(names.size() < 16 ? 16 - names.size() : 1, ' ') + row.help + "\n";
    }
    // "--" has no row, as the parser handles it itself, so its line is written out here. `formats`
    // and `inputs` must each end in a newline for the "\n" after them to make a blank line.
    usage += "  --              the next argument is OUTPUT, even if it starts with '-'\n"
             "Options with a value take it as the next argument or after '=' (--size=64x32).\n"
             "\n"
             "Formats (--format NAME, or OUTPUT's extension):\n" +
             formats +
             "\n"
             "Input formats (--input-format NAME, or --input's name, then its first bytes):\n" +
             inputs +
             "\n"
             "Exit status: 0 exported (--probe: told or bore out the size), 1 failed\n"
             "(--probe: cannot tell, or not that size), 2 refused before anything was\n"
             "written, 130 interrupted by Ctrl-C.\n";
    return usage;
}

// Aliases are left out: --help is listed, -h is not.
std::vector<OptionName> HostOptionNames() {
    std::vector<OptionName> names;
    for (const OptionRow& row : kOptions) names.push_back({row.name, row.value != nullptr});
    return names;
}

// Stops at the first error, with `options` holding what was set up to then. When an option is
// repeated the later value stands, except that two different formats are refused. Options may also
// follow OUTPUT.
bool ParseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error) {
    bool outputGiven = false;
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        // "-" alone is standard output; after "--" nothing is an option.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (!SetOutput(options, arg, outputGiven, error)) return false;
        } else if (arg == "--") {
            // Only the first "--" ends the options; a second one goes through the branch above and
            // is taken as OUTPUT.
            optionsEnded = true;
        } else if (!TakeOption(argc, argv, i, options, error)) {
            return false;
        } else if (options.help) {
            return true;  // --help answers whatever else is asked
        }
    }
    // A missing OUTPUT still returns true here; CheckOptionCombination is what reports it.
    return true;
}
