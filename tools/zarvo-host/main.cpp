// zarvo-host: runs one export through an output plug-in from the command
// line, driving it only through its table and ExportRequest, as the host
// program does. Read, refuse, export, report.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "plugin/zarvo_version.h"
#include "tools/zarvo-host/cli/exit_status.h"
#include "tools/zarvo-host/cli/status_lines.h"
#include "tools/zarvo-host/input/input_format_table.h"
#include "tools/zarvo-host/output/writer_table.h"
#include "tools/zarvo-host/preflight/preflight.h"
#include "tools/zarvo-host/commands/probe_command.h"
#include "tools/zarvo-host/session/export_session.h"
#include "tools/zarvo-host/win32/closed_streams.h"
#include "tools/zarvo-host/win32/console_text.h"
#include "tools/zarvo-host/win32/interrupt.h"
#include "tools/zarvo-host/win32/wide_text.h"
#include "tools/zarvo-host/win32/windows_errors.h"

namespace {

int Fail(const Refusal& refusal) {
    StandardErrorLines().Say(refusal.message);
    return refusal.status;
}

void Print(const std::string& text) { StandardOutputText().Write(text); }

std::string AboutText(const LoadedPlugin& plugin) {
    const OutputPluginTable* table = plugin.table;
    std::string text = "name:        " + Utf8FromShiftJis(table->name) + "\n";
    // Pairs of display text and pattern, ended by an empty string.
    if (table->fileFilter == nullptr) text += "file filter: (none)\n";
    for (const char* p = table->fileFilter; p != nullptr && *p != '\0';) {
        const char* pattern = p + std::strlen(p) + 1;
        text += "file filter: " + Utf8FromShiftJis(p) + "  " + Utf8FromShiftJis(pattern) + "\n";
        p = pattern + std::strlen(pattern) + 1;
    }
    return text + "about:       " + Utf8FromShiftJis(table->information) + "\n";
}

// What --help, --about, --version and --probe printed must have reached
// standard output: a full disk, or a reader closed before it took a line,
// is a failure, not silence. A reader that took lines and went (| head -1)
// stopped where it wanted: nothing went wrong.
int FinishStandardOutput() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout) && StandardOutputText().failure() == 0) return kExitExported;
    const int error = errno;
    switch (WriteFailureOf(StandardOutputText().failure())) {
    case WriteFailure::ReaderGone:
        if (StandardOutputText().tookSome()) return kExitExported;
        return Fail({"standard output was closed by its reader", kExitFailure});
    case WriteFailure::DiskFull: return Fail({"cannot write standard output: disk full", kExitFailure});
    default: break;
    }
    return Fail({std::string("cannot write standard output: ") + (error == ENOSPC ? "disk full" : std::strerror(error)),
                 kExitFailure});
}

// --about and --version: the plug-in's texts.
int Describe(const ExportJob& job) {
    const std::string converter = ConverterLineFor(job.plugin) + "\n";
    if (job.options.version) {
        Print(Utf8FromShiftJis(job.plugin.table->information) + "\n" + converter);
    } else {
        Print(AboutText(job.plugin) + converter);
    }
    return FinishStandardOutput();
}

// The plug-in averages the chroma of each row pair: of 4:2:2 interlaced
// frames, rows of different fields. A 4:2:0 source's chroma comes through
// as it is.
void NoteInterlacing(const VideoFormat& format) {
    const std::string tag = "(I" + format.interlace + ")";
    if ((format.interlace == "t" || format.interlace == "b") && format.source == "422") {
        StandardErrorLines().Say("note: the input is interlaced " + tag +
                                 " 4:2:2: zarvo.auo averages the chroma of each row pair, whose rows belong to "
                                 "different fields; to keep the fields apart, give 4:2:0 (ffmpeg -pix_fmt yuv420p)");
    } else if (format.interlace == "m") {
        StandardErrorLines().Say("note: the input mixes progressive and interlaced frames " + tag +
                                 ", which YUV4MPEG2 readers refuse: a YUV4MPEG2 OUTPUT says I? (unknown)");
    }
}

int Export(ExportJob& job) {
    for (const std::string& note : job.source->shape().notes) StandardErrorLines().Say("note: " + note);
    NoteInterlacing(job.source->shape().format);
    ExportSession session(job);
    std::string error;
    if (!session.Run(error)) return Fail({error, kExitFailure});
    const int status = session.Report();
    // One summary, and 130 whenever a Ctrl-C came, even after it was made.
    return Interrupted() ? kExitInterrupted : status;
}

int Run(int argc, wchar_t** argv) {
    // Plain LF line ends: the output is mostly read on the Linux side of Wine
    // or by scripts.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    ExportJob job;
    Refusal refusal;
    if (!ReadCommandLine(argc, argv, job.options, refusal)) return Fail(refusal);
    if (job.options.help) {
        Print(HostUsage(WritersHelp(), InputFormatsHelp()));
        return FinishStandardOutput();
    }
    if (!job.options.probe.empty()) {
        const int status = RunProbe(job.options);
        return FinishStandardOutput() == kExitExported ? status : kExitFailure;
    }
    if (job.options.version) Print(std::string("zarvo-host ") + ZARVO_VERSION + "\n");
    switch (Preflight(job, refusal)) {
    case Plan::Refuse: return Fail(refusal);
    case Plan::Describe: return Describe(job);
    case Plan::Export: break;
    }
    return Export(job);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    SetConsoleCtrlHandler(&ExportSession::OnConsoleControl, TRUE);
    SilenceStandardErrorIfClosed();
    // Nothing escapes as an exception: one line, and a failure status.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        return Fail({"not enough memory", kExitFailure});
    } catch (const std::exception& e) {
        return Fail({std::string("unexpected failure: ") + e.what(), kExitFailure});
    } catch (...) {
        return Fail({"unexpected failure", kExitFailure});
    }
}
