/*
 * Reads the command line in one pass over a chain of comparisons, then checks the rules between
 * options. A value is fetched by a small lambda that moves the loop on, and sizes and counts go
 * through ParseSize and ParseCount, which accept a number only when nothing follows it. The first
 * problem ends the parse with a reason in `error`, and fields already set stay set.
 */
#include "tools/zarvo-host/host_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

const char HostUsage[] =
    "usage: zarvo-host [--plugin PATH] [--input FILE | --pattern NAME] [--size WxH]\n"
    "                  [--frames N] [--quiet] [--gui-errors] [--timing] OUTPUT\n"
    "       zarvo-host --about [--plugin PATH]\n"
    "\n"
    "Exports frames through the zarvo output plug-in into OUTPUT (.zarvo, raw\n"
    "planar 4:2:0). Frames come from a YUV4MPEG2 4:2:2 file (--input, '-' for\n"
    "standard input) or from a built-in moving test pattern (--pattern bars or\n"
    "noise; the default is bars, 720x480, 300 frames). OUTPUT '-' is standard\n"
    "output; the size to read it with is printed on standard error.\n";

namespace {

bool ParseCount(const char* text, int32_t& value) {
    // strtol reports overflow through errno and does not clear it, so an old value would look like
    // a failure. Where long has 32 bits errno catches what is too large; where it has 64, the
    // comparison with INT32_MAX does.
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
    // The first 'x' splits the text, so "64x32x1" leaves "32x1" for the height, which fails on its
    // trailing characters. With "64x" the width is already written when the height fails.
    const std::string w(text, x);
    return ParseCount(w.c_str(), width) && ParseCount(x + 1, height) && width > 0 && height > 0;
}

}  // namespace

bool ParseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error) {
    bool patternGiven = false;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        // Options that take a value: the next argument.
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            // `i` is captured by reference, so the loop goes on after the value, which may itself
            // start with '-'.
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (arg == "--plugin") {
            if (!value(v)) return false;
            options.plugin = v;
        } else if (arg == "--input") {
            if (!value(v)) return false;
            options.input = v;
        } else if (arg == "--pattern") {
            if (!value(v)) return false;
            options.pattern = v;
            patternGiven = true;
            if (options.pattern != "bars" && options.pattern != "noise") {
                error = "unknown pattern '" + options.pattern + "' (bars or noise)";
                return false;
            }
        } else if (arg == "--size") {
            if (!value(v)) return false;
            if (!ParseSize(v, options.width, options.height)) {
                error = std::string("--size wants WIDTHxHEIGHT, not '") + v + "'";
                return false;
            }
            options.sizeGiven = true;
        } else if (arg == "--frames") {
            if (!value(v)) return false;
            if (!ParseCount(v, options.frames)) {
                error = std::string("--frames wants a count, not '") + v + "'";
                return false;
            }
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--gui-errors") {
            options.guiErrors = true;
        } else if (arg == "--timing") {
            options.timing = true;
        } else if (arg == "--about") {
            options.about = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
            // Nothing after --help is read, and the rules below are skipped.
            return true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else if (options.output.empty()) {
            // A lone "-" arrives here too, being too short to count as an option.
            options.output = arg;
        } else {
            error = "more than one OUTPUT: '" + options.output + "' and '" + arg + "'";
            return false;
        }
    }
    // These rules wait for the end of the loop because the options may come in either order. They
    // hold for --about as well, which is excused only from naming an OUTPUT.
    if (!options.input.empty() && patternGiven) {
        error = "--input and --pattern exclude each other";
        return false;
    }
    if (!options.input.empty() && options.sizeGiven) {
        error = "--size is for the pattern; a YUV4MPEG2 input carries its own size";
        return false;
    }
    if (options.about) return true;
    if (options.output.empty()) {
        error = "no OUTPUT file given";
        return false;
    }
    return true;
}
