// zarvo-host: runs one export through an output plug-in from the command
// line, driving it only through its table and ExportRequest, as the host
// program does. Parse, refuse, load the plug-in, export, report.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "convert/frame_converters.h"
#include "plugin/cpu_probe.h"
#include "plugin/output_plugin_table.h"
#include "plugin/zarvo_version.h"
#include "tools/zarvo-host/cli/exit_status.h"
#include "tools/zarvo-host/cli/export_report.h"
#include "tools/zarvo-host/cli/host_options.h"
#include "tools/zarvo-host/cli/status_lines.h"
#include "tools/zarvo-host/input/frame_source.h"
#include "tools/zarvo-host/input/padded_frames.h"
#include "tools/zarvo-host/session/export_session.h"
#include "tools/zarvo-host/session/output_checks.h"
#include "tools/zarvo-host/session/plugin_loader.h"
#include "tools/zarvo-host/session/plugin_output.h"
#include "tools/zarvo-host/win32/closed_streams.h"
#include "tools/zarvo-host/win32/console_text.h"
#include "tools/zarvo-host/win32/input_file.h"
#include "tools/zarvo-host/win32/interrupt.h"
#include "tools/zarvo-host/win32/linux_calls.h"
#include "tools/zarvo-host/win32/wide_text.h"

namespace {

// What stops the program before or instead of an export: the message, and
// the exit status.
struct Stop {
    std::string message;
    int status = kExitFailure;
};

int Fail(const Stop& stop) {
    StandardErrorLines().Say(stop.message);
    return stop.status;
}

void Print(const std::string& text) { StandardOutputText().Write(text); }

void PrintAbout(const OutputPluginTable* table) {
    std::string text = "name:        " + Utf8FromShiftJis(table->name) + "\n";
    // Pairs of display text and pattern, ended by an empty string.
    if (table->fileFilter == nullptr) text += "file filter: (none)\n";
    for (const char* p = table->fileFilter; p != nullptr && *p != '\0';) {
        const char* pattern = p + std::strlen(p) + 1;
        text += "file filter: " + Utf8FromShiftJis(p) + "  " + Utf8FromShiftJis(pattern) + "\n";
        p = pattern + std::strlen(pattern) + 1;
    }
    text += "about:       " + Utf8FromShiftJis(table->information) + "\n";
    Print(text + ConverterLine(ProbeMmx()) + "\n");
}

// What --help, --about and --version printed must have reached standard
// output: a full disk or a closed reader is a failure, not silence.
int FinishStandardOutput() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return kExitExported;
    const int error = errno;
    return Fail({std::string("cannot write standard output: ") + (error == ENOSPC ? "disk full" : std::strerror(error))});
}

// The width of the terminal standard error draws on; 80 when unknown.
int TerminalColumns() {
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    // Under Wine the Unix terminal knows its width; Wine's console may not.
    const int unixColumns = LinuxTerminalColumns(err);
    if (unixColumns > 0) return unixColumns;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(err, &info)) return info.srWindow.Right - info.srWindow.Left + 1;
    return 80;
}

// The command line, as it was typed, into options.
bool ReadOptions(int argc, wchar_t** wideArgv, HostOptions& options, Stop& stop) {
    stop = Stop{"", kExitUsage};
    if (!CheckCommandLineLocale(stop.message)) return false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(Utf8FromWide(wideArgv[i]));
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    if (ParseHostOptions(static_cast<int>(argv.size()), argv.data(), options, stop.message)) return true;
    stop.message += " (zarvo-host --help shows the usage)";
    return false;
}

bool FindPlugin(const HostOptions& options, std::wstring& pluginPath, Stop& stop) {
    stop = Stop{"", kExitUsage};
    const std::wstring named = options.plugin.empty() ? DefaultPluginPath() : WideFromUtf8(options.plugin);
    if (!options.plugin.empty() && !CheckName("--plugin", named, stop.message)) {
        stop.status = kExitUsage;
        return false;
    }
    std::string error;
    if (ResolvePluginPath(named, pluginPath, error)) return true;
    stop = Stop{CannotLoadPlugin(Utf8FromWide(named), error), kExitFailure};
    return false;
}

// The pattern's frame, one block of under 2 GiB, and the plug-in's
// converted one beside it, must fit a 32-bit process.
bool CheckPatternSize(const HostOptions& options, std::string& error) {
    const int64_t packed = PackedFrameBytes(options.width, options.height);
    const int64_t planar = PlanarFrameBytes(options.width, options.height);
    if (packed < (int64_t{1} << 31) && packed + planar < (int64_t{1} << 32)) return true;
    error = "--size " + std::to_string(options.width) + "x" + std::to_string(options.height) + ": a frame needs " +
            std::to_string(packed) + " bytes, and the plug-in " + std::to_string(planar) +
            " more; no 32-bit process can hold that";
    return false;
}

// What zarvo-host refuses before it opens anything.
bool CheckExport(const HostOptions& options, const std::wstring& pluginPath, CheckedOutput& output, Stop& stop) {
    stop = Stop{"", kExitUsage};
    if (options.input.empty() && !CheckPatternSize(options, stop.message)) return false;
    if (!CheckNames({WideFromUtf8(options.output), WideFromUtf8(options.input), pluginPath}, output, stop.message)) {
        return false;
    }
    if (options.output == "-") output.ansi = kStdoutName;
    return true;
}

std::unique_ptr<FrameSource> OpenFrameSource(const HostOptions& options, std::string& error) {
    if (options.input.empty()) {
        try {
            return std::make_unique<PatternFrames>(options.pattern, options.width, options.height,
                                                   options.frames >= 0 ? options.frames : 300, options.rate);
        } catch (const std::exception&) {  // bad_alloc, or length_error past what a vector holds
            error = "not enough memory for a " + std::to_string(options.width) + "x" +
                    std::to_string(options.height) + " frame (" +
                    std::to_string(PackedFrameBytes(options.width, options.height)) + " bytes)";
            return nullptr;
        }
    }
    int64_t bytes = -1;
    FILE* stream = OpenInputFile(options.input, bytes, error);
    if (stream == nullptr) return nullptr;
    std::unique_ptr<FrameSource> frames = StreamFrames::Open(stream, bytes, options.frames, options.pad, error);
    if (frames == nullptr) error = options.input + ": " + error;
    return frames;
}

// --about and --version: the plug-in's texts.
int Describe(const HostOptions& options, const LoadedPlugin& plugin) {
    if (options.version) {
        Print(Utf8FromShiftJis(plugin.table->information) + "\n" + ConverterLine(ProbeMmx()) + "\n");
    } else {
        PrintAbout(plugin.table);
    }
    return FinishStandardOutput();
}

bool EndsWithY4m(const std::string& name) {
    return name.size() >= 4 && _stricmp(name.c_str() + name.size() - 4, ".y4m") == 0;
}

// --pad: the source padded for the plug-in (a stream pads as it is read),
// and OUTPUT cropped back. Sizes that are multiples of 16 already are left
// as they are.
bool PadFor(const HostOptions& options, std::unique_ptr<FrameSource>& source, OutputShape& shape, Stop& stop) {
    shape.format = source->format();
    shape.y4m = options.y4m || EndsWithY4m(options.output);
    const int32_t width = source->pictureWidth(), height = source->pictureHeight();
    if (options.pad && (width % 2 != 0 || height % 2 != 0)) {
        stop = Stop{"--pad: " + std::to_string(width) + "x" + std::to_string(height) +
                        " cannot be padded: 4:2:0 needs an even width and height",
                    kExitUsage};
        return false;
    }
    if (options.pad && (source->width() % 16 != 0 || source->height() % 16 != 0)) {
        source = std::make_unique<PaddedFrames>(std::move(source));
    }
    shape.width = width;
    shape.height = height;
    shape.planeWidth = source->width();
    shape.planeHeight = source->height();
    return true;
}

// The plug-in averages the chroma of each row pair; in an interlaced frame
// the two rows are of different fields.
void NoteInterlacing(const VideoFormat& format) {
    if (format.interlace == "p") return;
    StandardErrorLines().Say("the input is interlaced (I" + format.interlace +
                             "): zarvo.auo averages the chroma of the two rows of each pair, which belong to "
                             "different fields");
}

int Export(const HostOptions& options, const LoadedPlugin& plugin, const CheckedOutput& output) {
    if (plugin.table->outputEntry == nullptr) return Fail({plugin.name + " has no output entry in its table"});
    std::string error;
    std::unique_ptr<FrameSource> source = OpenFrameSource(options, error);
    if (source == nullptr) return Fail({error});
    ExportJob job;
    Stop stop;
    if (!PadFor(options, source, job.shape, stop)) return Fail(stop);
    NoteInterlacing(source->format());
    job.table = plugin.table;
    job.plugin = plugin.module;
    job.pluginName = plugin.fileName;
    job.source = source.get();
    job.output = options.output;
    job.outputPath = output.ansi;
    job.outputFifo = output.fifoPath;
    job.input = options.input;
    job.guiErrors = options.guiErrors;
    const bool terminal = _isatty(_fileno(stderr)) != 0;
    job.progress = options.quiet ? ProgressMeter::Mode::Silent
                   : terminal    ? ProgressMeter::Mode::Bar
                   : options.progress ? ProgressMeter::Mode::Lines
                                      : ProgressMeter::Mode::Silent;
    job.columns = TerminalColumns();
    job.timing = options.timing;
    ExportSession session(job);
    if (!session.Run(error)) return Fail({error});
    const int status = session.Report();
    // One summary, and 130 whenever a Ctrl-C came, even after it was made.
    return Interrupted() ? kExitInterrupted : status;
}

int Run(int argc, wchar_t** wideArgv) {
    // Plain LF line ends: the output is mostly read on the Linux side of Wine
    // or by scripts.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    HostOptions options;
    Stop stop;
    if (!ReadOptions(argc, wideArgv, options, stop)) return Fail(stop);
    if (options.help) {
        Print(HostUsage());
        return FinishStandardOutput();
    }
    if (options.version) Print(std::string("zarvo-host ") + ZARVO_VERSION + "\n");
    std::wstring pluginPath;
    if (!FindPlugin(options, pluginPath, stop)) return Fail(stop);
    const bool exporting = !options.about && !options.version;
    CheckedOutput output;
    if (exporting && !CheckExport(options, pluginPath, output, stop)) return Fail(stop);
    LoadedPlugin plugin;
    std::string error;
    if (!LoadOutputPlugin(pluginPath, plugin, error)) return Fail({error});
    return exporting ? Export(options, plugin, output) : Describe(options, plugin);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    SetConsoleCtrlHandler(&ExportSession::OnConsoleControl, TRUE);
    SilenceStandardErrorIfClosed();
    // Nothing escapes as an exception: one line, and a failure status.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        return Fail({"not enough memory"});
    } catch (const std::exception& e) {
        return Fail({std::string("unexpected failure: ") + e.what()});
    } catch (...) {
        return Fail({"unexpected failure"});
    }
}
