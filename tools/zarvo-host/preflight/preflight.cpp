#include "tools/zarvo-host/preflight/preflight.h"

#include <io.h>

#include <vector>

#include "convert/frame_converters.h"
#include "tools/zarvo-host/cli/frame_size.h"
#include "tools/zarvo-host/input/input_format_table.h"
#include "tools/zarvo-host/output/writer_table.h"
#include "tools/zarvo-host/preflight/name_checks.h"
#include "tools/zarvo-host/commands/next_commands.h"
#include "tools/zarvo-host/win32/input_file.h"
#include "tools/zarvo-host/win32/what_opens.h"
#include "tools/zarvo-host/win32/wide_text.h"
#include "tools/zarvo-host/wine/linux_calls.h"

namespace {

// The constant false lets a caller refuse and return in one statement. The default status is for
// mistakes in the command; callers pass kExitFailure when a file or the plug-in is at fault.
bool Refuse(Refusal& refusal, const std::string& message, int status = kExitUsage) {
    refusal = Refusal{message, status};
    return false;
}

}  // namespace

bool ReadCommandLine(int argc, wchar_t** wideArgv, HostOptions& options, Refusal& refusal) {
    std::string error;
    // Comes before the arguments are used, since under an unfit locale they may already be other
    // names than those typed.
    if (!CheckCommandLineLocale(error)) return Refuse(refusal, error);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(Utf8FromWide(wideArgv[i]));
    std::vector<const char*> argv;
    // The pointers reach into the strings of `args`, so that vector must be complete before the
    // first is taken: growing it could move them. It must also outlive the parsing.
    for (const std::string& a : args) argv.push_back(a.c_str());
    // Help is accepted without the combination check, so it can be shown beside options that do
    // not go together.
    if (ParseHostOptions(static_cast<int>(argv.size()), argv.data(), options, error) &&
        (options.help || CheckOptionCombination(options, error))) {
        return true;
    }
    return Refuse(refusal, error + " (zarvo-host --help shows the usage)");
}

namespace {

// The plug-in as the user names it: --plugin as typed, or the default's
// own path as this system spells it.
std::string ShownPlugin(const HostOptions& options) {
    return options.plugin.empty() ? ShownPath(DefaultPluginPath()) : options.plugin;
}

bool FindPlugin(const HostOptions& options, std::wstring& pluginPath, Refusal& refusal) {
    const std::wstring named = options.plugin.empty() ? DefaultPluginPath() : WideFromUtf8(options.plugin);
    std::string error;
    // Only a typed name can depend on the user's current folder; the default is built from the
    // program's own path.
    if (!options.plugin.empty() && !CheckName("--plugin", named, error)) return Refuse(refusal, error);
    if (ResolvePluginPath(named, pluginPath, error)) return true;
    // The hint is for users who named no plug-in and may not know that they can.
    const std::string hint = options.plugin.empty() ? " (name the plug-in with --plugin PATH)" : "";
    return Refuse(refusal, CannotLoadPlugin(ShownPlugin(options), error) + hint, kExitFailure);
}

// The pattern's frame, one block of under 2 GiB, and the plug-in's
// converted one beside it, must fit a 32-bit process.
bool CheckPatternSize(const HostOptions& options, Refusal& refusal) {
    // An input brings its own frame size, so --size is measured for the pattern only.
    if (!options.input.empty()) return true;
    const int64_t packed = PackedFrameBytes(options.width, options.height);
    const int64_t planar = PlanarFrameBytes(options.width, options.height);
    // The sums are in 64 bits because the limits, 2147483648 and 4294967296, do not fit a signed
    // 32-bit integer. A packed frame of 2000000000 bytes passes the first test and leaves at most
    // 2294967295 for the planar one.
    if (packed < (int64_t{1} << 31) && packed + planar < (int64_t{1} << 32)) return true;
    return Refuse(refusal, "--size " + SizeText(options.width, options.height) +
                               ": a frame needs " + std::to_string(packed) + " bytes, and the plug-in " +
                               std::to_string(planar) + " more; no 32-bit process can hold that");
}

bool CheckOutput(const HostOptions& options, const std::wstring& pluginPath, CheckedOutput& output,
                 Refusal& refusal) {
    std::string error;
    if (!CheckNames({WideFromUtf8(options.output), WideFromUtf8(options.input), pluginPath}, output, error)) {
        return Refuse(refusal, error);
    }
    // CheckNames sets no ANSI name for standard output, so the plug-in's name for it is filled in
    // here.
    if (options.output == "-") output.ansi = kStdoutName;
    return true;
}

// OUTPUT's writer: the one --format names, else the one the name really
// opened says. A name that says another format than --format is refused
// rather than written in the other.
bool PickWriter(const HostOptions& options, const CheckedOutput& output, OutputShape& shape, Refusal& refusal) {
    const WriterEntry* named = options.format.empty() ? nullptr : WriterNamed(options.format);
    // Null also stands for "no --format given", so the option itself is tested to tell an unknown
    // format from none.
    if (!options.format.empty() && named == nullptr) {
        return Refuse(refusal, "unknown format '" + options.format + "': zarvo-host writes " + WriterNames() +
                                   " (zarvo-host --help lists them)");
    }
    const WriterEntry* byExtension = WriterForExtension(output.opened);
    // Entries are compared by address, so each format must have a single entry. An extension that
    // no writer claims gives null and conflicts with nothing.
    if (named != nullptr && byExtension != nullptr && byExtension != named) {
        return Refuse(refusal, "OUTPUT " + options.output + " is named as " + byExtension->name +
                                   ", but --format says " + named->name + "; rename OUTPUT or drop --format");
    }
    // --format wins, then the extension, then the default.
    shape.writer = named != nullptr ? named : byExtension != nullptr ? byExtension : DefaultWriter();
    // Text formats may go to a terminal; the others are refused there.
    if (!output.terminal || shape.writer->text) return true;
    return Refuse(refusal, options.output == "-"
                               ? "standard output is a terminal; raw frames are no text to show: redirect it to a "
                                 "file (> clip.zarvo) or into a program (| ...)"
                               : "OUTPUT " + options.output + " is a terminal; raw frames are no text to show");
}

// A name that promises a container or a coded stream, by the name really
// opened: refused with the pipe that makes that file of the same frames,
// from ffmpeg's stream of --input where zarvo-host reads none of it.
bool RefuseContainer(const ExportJob& job, const std::string& inputArgs, Refusal& refusal) {
    const char* format = FormatNotWritten(job.output.opened);
    if (format == nullptr) return true;
    const std::string refused = "OUTPUT " + job.options.output + " would be " + format +
                                ", which zarvo-host does not write (it writes raw 4:2:0, YUV4MPEG2 and frame "
                                "checksums); ";
    // A pipe into an encoder carries the rate, which raw frames without
    // --rate do not know: a pipe printed then would be refused as run.
    if (job.source != nullptr && job.source->shape().format.rate == "0:0") {
        return Refuse(refusal, refused + "its encoder needs the rate, which the input does not give: give --rate "
                                         "(25, 30000/1001, ...), and zarvo-host prints the pipe that makes it");
    }
    return Refuse(refusal, refused + "give --y4m - instead and pipe it into an encoder: " + ContainerPipe(job, inputArgs));
}

bool OpenSource(ExportJob& job, Refusal& refusal) {
    const HostOptions& options = job.options;
    std::string error, ffmpegArgs;
    FILE* stream = nullptr;
    // With no input the stream stays null and the length -1, and both are passed on like that.
    int64_t bytes = -1;
    if (!options.input.empty()) {
        stream = OpenInputFile(options.input, bytes, error);
        if (stream == nullptr) return Refuse(refusal, error, kExitFailure);
    }
    job.source = OpenFrameSource(options, stream, bytes, error, &ffmpegArgs);
    // The container check waits until here because its advice depends on whether a reader took the
    // input.
    if (job.source != nullptr) return RefuseContainer(job, "", refusal);
    // No reader took the input, but ffmpeg might. A container OUTPUT is reported first, with one
    // pipe that covers both ends; otherwise the error gains a pipe for the input alone.
    if (!ffmpegArgs.empty()) {
        if (!RefuseContainer(job, ffmpegArgs, refusal)) return false;
        error += ": " + InputPipe(job, ffmpegArgs);
    }
    return Refuse(refusal, stream != nullptr ? options.input + ": " + error : error, kExitFailure);
}

// --pad: the source padded for the plug-in, and OUTPUT cropped back to the
// picture.
bool PadFor(const HostOptions& options, std::unique_ptr<FrameSource>& source, Refusal& refusal) {
    if (!options.pad) return true;
    const int32_t width = source->width(), height = source->height();
    // A picture of 1919x1080 is refused here, before the source is handed over.
    if (width % 2 != 0 || height % 2 != 0) {
        return Refuse(refusal, "--pad: " + SizeText(width, height) +
                                   " cannot be padded: 4:2:0 needs an even width and height");
    }
    std::string error;
    // The old source is moved away, so after a failure `source` is null and the job cannot go on.
    source = PadForPlugin(std::move(source), error);
    return source != nullptr || Refuse(refusal, error, kExitFailure);
}

// The plug-in's frames, and OUTPUT's: the picture inside them.
void ShapeOutput(ExportJob& job) {
    // Must run after PadFor, which may replace the source: the planes take the padded size and the
    // stream the picture's.
    const SourceShape& source = job.source->shape();
    job.shape.planeWidth = source.width;
    job.shape.planeHeight = source.height;
    job.shape.stream.width = source.pictureWidth;
    job.shape.stream.height = source.pictureHeight;
    job.shape.stream.format = source.format;
}

// The width of the terminal standard error draws on; 80 when unknown.
int TerminalColumns() {
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    // Under Wine the Unix terminal knows its width; Wine's console may not.
    const int unixColumns = LinuxTerminalColumns(err);
    if (unixColumns > 0) return unixColumns;
    CONSOLE_SCREEN_BUFFER_INFO info;
    // Both edges of the window belong to it, so columns 0 to 119 make 120. The call fails when
    // standard error is not a console, and 80 is used.
    if (GetConsoleScreenBufferInfo(err, &info)) return info.srWindow.Right - info.srWindow.Left + 1;
    return 80;
}

}  // namespace

Plan Preflight(ExportJob& job, Refusal& refusal) {
    const HostOptions& options = job.options;
    std::wstring pluginPath;
    if (!FindPlugin(options, pluginPath, refusal)) return Plan::Refuse;
    const bool exporting = !options.about && !options.version;
    if (exporting && !(CheckPatternSize(options, refusal) && CheckOutput(options, pluginPath, job.output, refusal) &&
                       PickWriter(options, job.output, job.shape, refusal))) {
        return Plan::Refuse;
    }
    std::string error;
    if (!LoadOutputPlugin(pluginPath, ShownPlugin(options), job.plugin, error)) {
        Refuse(refusal, error, kExitFailure);
        return Plan::Refuse;
    }
    if (!exporting) return Plan::Describe;
    if (job.plugin.table->outputEntry == nullptr) {
        Refuse(refusal, job.plugin.name + " has no output entry in its table", kExitFailure);
        return Plan::Refuse;
    }
    if (!OpenSource(job, refusal) || !PadFor(options, job.source, refusal)) return Plan::Refuse;
    ShapeOutput(job);
    job.readBackLine = &ReadBackLine;
    if (job.shape.writer->describesItself && RateUnknown(job.shape.stream)) {
        Refuse(refusal, "the input gives no rate, and " + std::string(job.shape.writer->name) +
                            " OUTPUT must say one: give it with --rate (25, 30000/1001, ...)");
        return Plan::Refuse;
    }
    job.terminal = _isatty(_fileno(stderr)) != 0;
    job.columns = TerminalColumns();
    return Plan::Export;
}
