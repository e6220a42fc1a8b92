#include "tools/zarvo-host/cli/host_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

const char HostUsage[] =
    "usage: zarvo-host [--plugin PATH] [--input FILE | --pattern NAME] [--size WxH]\n"
    "                  [--frames N] [--quiet] [--gui-errors] [--timing] [--] OUTPUT\n"
    "       zarvo-host --about [--plugin PATH]\n"
    "       zarvo-host --version [--plugin PATH]\n"
    "       zarvo-host --help | -h | -?\n"
    "\n"
    "Exports frames through the zarvo output plug-in into OUTPUT (.zarvo, raw\n"
    "planar 4:2:0). An existing OUTPUT is replaced. Frames come from a YUV4MPEG2\n"
    "4:2:2 file (--input, '-' for standard input) or from a built-in moving test\n"
    "pattern (--pattern bars or noise; the default is bars, 720x480, 300 frames).\n"
    "OUTPUT '-' is standard output; the size to read it with is printed on\n"
    "standard error before the first frame. NUL discards the frames.\n"
    "\n"
    "  --plugin PATH   the plug-in to load (default: zarvo.auo beside zarvo-host)\n"
    "  --input FILE    frames from a YUV4MPEG2 4:2:2 (C422) stream; '-' standard input\n"
    "  --pattern NAME  bars or noise\n"
    "  --size WxH      the pattern's frame size\n"
    "  --frames N      the pattern's frame count, or at most N frames of the input\n"
    "  --quiet         no progress bar, only the closing lines\n"
    "  --gui-errors    show the plug-in's error boxes instead of printing them\n"
    "  --timing        say how much of the export went to drawing or reading frames\n"
    "  --about         print the plug-in's name, file filter and about text\n"
    "  --version       print zarvo-host's version and the plug-in's about text\n"
    "  --              the next argument is OUTPUT, even if it starts with '-'\n"
    "Options with a value take it as the next argument or after '=' (--size=64x32).\n";

namespace {

bool ParseCount(const char* text, int32_t& value) {
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < 0 || v > INT32_MAX) return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool ParseSize(const char* text, int32_t& width, int32_t& height) {
    const char* x = std::strchr(text, 'x');
    if (x == nullptr) return false;
    const std::string w(text, x);
    return ParseCount(w.c_str(), width) && ParseCount(x + 1, height) && width > 0 && height > 0;
}

bool TakesValue(const std::string& name) {
    return name == "--plugin" || name == "--input" || name == "--pattern" || name == "--size" ||
           name == "--frames";
}

bool IsFlag(const std::string& name) {
    return name == "--quiet" || name == "--gui-errors" || name == "--timing" || name == "--about" ||
           name == "--version";
}

bool SetOutput(HostOptions& options, const std::string& arg, bool& outputGiven, std::string& error) {
    if (arg.empty()) {
        error = "OUTPUT is an empty name";
        return false;
    }
    if (!outputGiven) {
        outputGiven = true;
        options.output = arg;
        return true;
    }
    error = "more than one OUTPUT: '" + options.output + "' and '" + arg + "'";
    return false;
}

// One option and its value (for those that take one).
bool SetOption(HostOptions& options, const std::string& name, const std::string& value,
               bool& patternGiven, std::string& error) {
    // An empty name is a script's unset variable, never a file to use.
    if ((name == "--plugin" || name == "--input") && value.empty()) {
        error = name + " wants a file name, not ''";
        return false;
    }
    if (name == "--plugin") {
        options.plugin = value;
    } else if (name == "--input") {
        options.input = value;
    } else if (name == "--pattern") {
        options.pattern = value;
        patternGiven = true;
        if (value != "bars" && value != "noise") {
            error = "unknown pattern '" + value + "' (bars or noise)";
            return false;
        }
    } else if (name == "--size") {
        if (!ParseSize(value.c_str(), options.width, options.height)) {
            error = "--size wants WIDTHxHEIGHT, not '" + value + "'";
            return false;
        }
        options.sizeGiven = true;
    } else if (name == "--frames") {
        if (!ParseCount(value.c_str(), options.frames)) {
            error = "--frames wants a count, not '" + value + "'";
            return false;
        }
    } else if (name == "--quiet") {
        options.quiet = true;
    } else if (name == "--gui-errors") {
        options.guiErrors = true;
    } else if (name == "--timing") {
        options.timing = true;
    } else if (name == "--about") {
        options.about = true;
    } else if (name == "--version") {
        options.version = true;
    } else {
        error = "unknown option " + name;
        return false;
    }
    return true;
}

}  // namespace

bool ParseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error) {
    bool patternGiven = false;
    bool outputGiven = false;
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        // "-" alone is standard output; after "--" nothing is an option.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (!SetOutput(options, arg, outputGiven, error)) return false;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h" || arg == "-?") {
            options.help = true;
            return true;
        }
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        std::string value;
        if (TakesValue(name)) {
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < argc) {
                value = argv[++i];
            } else {
                error = name + " needs a value";
                return false;
            }
        } else if (equals != std::string::npos) {
            error = IsFlag(name) ? name + " takes no value" : "unknown option " + arg;
            return false;
        }
        if (!SetOption(options, name, value, patternGiven, error)) return false;
    }
    if (!options.input.empty() && patternGiven) {
        error = "--input and --pattern exclude each other";
        return false;
    }
    if (!options.input.empty() && options.sizeGiven) {
        error = "--size is for the pattern; a YUV4MPEG2 input carries its own size";
        return false;
    }
    if (options.about || options.version) return true;
    if (options.output.empty()) {
        error = "no OUTPUT file given";
        return false;
    }
    return true;
}
