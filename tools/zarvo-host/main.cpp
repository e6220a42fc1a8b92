// zarvo-host: runs one export through an output plug-in from the command
// line, driving it only through its table and ExportRequest, as the host
// program does.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "export/export_request.h"
#include "plugin/output_plugin_table.h"
#include "tools/zarvo-host/host_options.h"
#include "tools/zarvo-host/import_patch.h"
#include "tools/zarvo-host/interrupt.h"
#include "tools/zarvo-host/output_checks.h"
#include "tools/zarvo-host/plugin_loader.h"
#include "tools/zarvo-host/progress_meter.h"
#include "tools/zarvo-host/stdout_relay.h"
#include "tools/zarvo-host/test_pattern.h"
#include "tools/zarvo-host/wide_text.h"
#include "tools/zarvo-host/windows_errors.h"
#include "tools/zarvo-host/y4m_reader.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The plug-in's texts are Shift_JIS; a missing one is said so.
std::string Utf8FromShiftJis(const char* text) {
    return text != nullptr ? Utf8FromCodePage(text, 932) : "(none)";
}

int WINAPI PrintMessageBox(HWND, LPCSTR text, LPCSTR caption, UINT) {
    std::fprintf(stderr, "%s: %s\n", Utf8FromShiftJis(caption).c_str(), Utf8FromShiftJis(text).c_str());
    std::fflush(stderr);
    return IDOK;
}

// Everything one export needs; the host callbacks carry no context.
struct Session {
    ExportRequest request{};
    std::unique_ptr<TestPattern> pattern;
    std::unique_ptr<Y4mReader> reader;
    FILE* input = nullptr;
    int64_t inputBytes = -1;  // size of a regular input file, for the estimate
    int32_t limit = INT32_MAX;
    std::vector<uint8_t> frame, next;
    bool haveNext = false;
    int32_t nextIndex = 0;
    std::string inputError;
    std::unique_ptr<ProgressMeter> meter;
    int32_t fetched = 0;
    int32_t hostCalls = 0;
    int64_t ticksInHost = 0;  // time spent drawing or reading frames
} session;

double InputFraction() {
    if (session.reader == nullptr || session.inputBytes <= 0) return -1;
    return static_cast<double>(session.reader->bytesRead()) / session.inputBytes;
}

int64_t Ticks() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// Reads one frame ahead, so that frameCount always says whether another
// frame follows; the plug-in reads frameCount before every frame.
void ReadAhead() {
    session.haveNext = false;
    if (session.reader == nullptr || session.reader->framesRead() >= session.limit) return;
    std::string error;
    const Y4mReader::Result r = session.reader->ReadFrame(session.next, error);
    if (r == Y4mReader::Error) session.inputError = error;
    session.haveNext = r == Y4mReader::Frame;
}

int32_t ZARVO_CDECL AbortRequested() {
    ++session.hostCalls;
    NoteAbortCheck();
    return Interrupted() ? 1 : 0;
}

int32_t ZARVO_CDECL ReportProgress(int32_t current, int32_t) {
    ++session.hostCalls;
    session.meter->Update(current, InputFraction());
    return 0;
}

void* ZARVO_CDECL FetchFrame(int32_t index, uint32_t fourCc) {
    ++session.hostCalls;
    if (fourCc != Yuy2FourCc) return nullptr;
    const int64_t start = Ticks();
    const uint8_t* frame = session.frame.data();
    if (session.pattern != nullptr) {
        if (index < 0 || index >= session.request.frameCount) return nullptr;
        frame = session.pattern->Frame(index);
    } else {
        // A stream can only be read in order, which is how exports ask.
        if (index != session.nextIndex || !session.haveNext) return nullptr;
        session.frame.swap(session.next);
        ++session.nextIndex;
        ReadAhead();
        session.request.frameCount = session.nextIndex + (session.haveNext ? 1 : 0);
        frame = session.frame.data();
    }
    session.ticksInHost += Ticks() - start;
    session.fetched = index + 1;
    session.meter->Update(session.fetched, InputFraction());
    return const_cast<uint8_t*>(frame);
}

int Fail(const std::string& message, int status = kExitFailure) {
    std::fprintf(stderr, "zarvo-host: %s\n", message.c_str());
    std::fflush(stderr);
    return status;
}

void PrintAbout(const OutputPluginTable* table) {
    std::printf("name:        %s\n", Utf8FromShiftJis(table->name).c_str());
    // Pairs of display text and pattern, ended by an empty string.
    if (table->fileFilter == nullptr) std::printf("file filter: (none)\n");
    for (const char* p = table->fileFilter; p != nullptr && *p != '\0';) {
        const char* pattern = p + std::strlen(p) + 1;
        std::printf("file filter: %s  %s\n", Utf8FromShiftJis(p).c_str(), Utf8FromShiftJis(pattern).c_str());
        p = pattern + std::strlen(pattern) + 1;
    }
    std::printf("about:       %s\n", Utf8FromShiftJis(table->information).c_str());
}

// Opens the input, reads its header and first frame.
bool OpenInput(const HostOptions& options, std::string& error) {
    if (options.input == "-") {
        _setmode(_fileno(stdin), _O_BINARY);
        session.input = stdin;
    } else {
        const HANDLE file = CreateFileW(WideFromUtf8(options.input).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            error = "cannot read input " + options.input + ": " + ExplainWindowsError(GetLastError());
            return false;
        }
        LARGE_INTEGER size;
        if (GetFileSizeEx(file, &size)) session.inputBytes = size.QuadPart;
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
        session.input = fd >= 0 ? _fdopen(fd, "rb") : nullptr;
        if (session.input == nullptr) {
            error = "cannot read input " + options.input;
            return false;
        }
    }
    session.reader = std::make_unique<Y4mReader>();
    if (!session.reader->Open(session.input, error)) {
        error = options.input + ": " + error;
        return false;
    }
    ReadAhead();
    if (!session.inputError.empty()) {
        error = options.input + ": " + session.inputError;
        return false;
    }
    return true;
}

// The pattern's frame, one block of under 2 GiB, and the plug-in's
// converted one beside it, must fit a 32-bit process; a size that cannot is
// refused as a usage error.
bool PatternFrameFits(const HostOptions& options, std::string& error) {
    const int64_t packed = int64_t{2} * options.width * options.height;
    const int64_t planar = int64_t{3} * options.width * options.height / 2;
    if (packed < (int64_t{1} << 31) && packed + planar < (int64_t{1} << 32)) return true;
    error = "--size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
            ": a frame needs " + std::to_string(packed) + " bytes, and the plug-in " +
            std::to_string(planar) + " more; no 32-bit process can hold that";
    return false;
}

// What a failed export left on disk, for a regular file: whole frames, and
// where the file ends inside the next one.
std::string WhatIsOnDisk(const std::wstring& output, int64_t frameBytes, int32_t& wholeFrames) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (frameBytes <= 0 || !GetFileAttributesExW(output.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return "";
    }
    const int64_t size = (int64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    wholeFrames = static_cast<int32_t>(size / frameBytes);
    const int64_t rest = size % frameBytes;
    if (rest == 0) return "";
    return "the file ends inside frame " + std::to_string(wholeFrames) + " (" + std::to_string(rest) +
           " of its " + std::to_string(frameBytes) + " bytes)";
}

// The closing lines and the exit status, once the export has returned.
int ReportOutcome(const HostOptions& options, int32_t result, const std::wstring& output, bool readerGone,
                  int64_t elapsed) {
    const ExportRequest& request = session.request;
    const bool toStdout = options.output == "-";
    const int64_t frameBytes = int64_t{3} * request.width * request.height / 2;
    if (Interrupted()) {
        session.meter->Finish(session.fetched, "interrupted");
        return kExitInterrupted;
    }
    if (result == 0) {
        int32_t onDisk = session.fetched;
        const std::string partial = toStdout ? "" : WhatIsOnDisk(output, frameBytes, onDisk);
        session.meter->Finish(onDisk, "failed");
        if (!partial.empty()) std::fprintf(stderr, "zarvo-host: %s\n", partial.c_str());
        // A refusal before the first frame with a size the plug-in takes:
        // it could not open OUTPUT. Say why, from the path itself.
        if (session.hostCalls == 0 && !toStdout && (request.width & 15) == 0 && (request.height & 15) == 0) {
            const std::string why = WhyOutputCannotBeOpened(output);
            if (!why.empty()) std::fprintf(stderr, "zarvo-host: cannot write %s: %s\n", options.output.c_str(), why.c_str());
        }
        if (readerGone) std::fprintf(stderr, "zarvo-host: standard output was closed by its reader\n");
        return Fail("the plug-in did not complete the export to " + options.output);
    }
    if (!session.inputError.empty()) {
        session.meter->Finish(session.fetched, "stopped");
        return Fail(options.input + ": " + session.inputError);
    }
    session.meter->Finish(session.fetched, toStdout ? "exported to standard output" : "exported " + options.output);
    if (toStdout) {
        // The reader must be told the size: the stream carries none.
        std::fprintf(stderr, "%dx%d yuv420p, %d frames\n", request.width, request.height, session.fetched);
    }
    if (options.timing && elapsed > 0) {
        std::fprintf(stderr, "time outside the plug-in: %.1f %% (drawing or reading frames)\n",
                     100.0 * static_cast<double>(session.ticksInHost) / static_cast<double>(elapsed));
    }
    return 0;
}

int Run(int argc, wchar_t** wideArgv) {
    // Plain LF line ends: the output is mostly read on the Linux side of Wine
    // or by scripts.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(Utf8FromWide(wideArgv[i]));
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());

    HostOptions options;
    std::string error;
    if (!ParseHostOptions(static_cast<int>(argv.size()), argv.data(), options, error)) {
        return Fail(error + " (zarvo-host --help shows the usage)", kExitUsage);
    }
    if (options.help) {
        std::fputs(HostUsage, stdout);
        return 0;
    }
    if (options.input.empty() && !options.about && !PatternFrameFits(options, error)) {
        return Fail(error, kExitUsage);
    }

    std::wstring pluginPath;
    const std::wstring pluginOption = options.plugin.empty() ? DefaultPluginPath() : WideFromUtf8(options.plugin);
    if (!ResolvePluginPath(pluginOption, pluginPath, error)) {
        return Fail("cannot load the plug-in " + Utf8FromWide(pluginOption) + ": " + error);
    }
    const std::string pluginName = Utf8FromWide(pluginPath);

    // Refusals come before anything is opened for writing, the input's
    // header not read yet either.
    const bool toStdout = options.output == "-";
    const std::wstring output = WideFromUtf8(options.output);
    std::string ansiOutput;
    if (!options.about && !toStdout) {
        const std::string refusal = RefuseOutput({output, pluginPath, WideFromUtf8(options.input)}, ansiOutput);
        if (!refusal.empty()) return Fail(refusal, kExitUsage);
    }

    ExportRequest& request = session.request;
    HMODULE plugin = LoadPlugin(pluginPath, error);
    if (plugin == nullptr) return Fail("cannot load the plug-in " + pluginName + ": " + error);
    typedef const OutputPluginTable*(ZARVO_CDECL * GetTableCall)();
    const auto getTable = reinterpret_cast<GetTableCall>(
        reinterpret_cast<void*>(GetProcAddress(plugin, "GetOutputPluginTable")));
    if (getTable == nullptr) {
        return Fail(pluginName + " is not an output plug-in: it has no GetOutputPluginTable");
    }
    if (!options.guiErrors) {
        PatchImport(plugin, "USER32.dll", "MessageBoxA", reinterpret_cast<void*>(&PrintMessageBox));
    }
    const OutputPluginTable* table = getTable();
    if (table == nullptr) return Fail(pluginName + " returned no table");
    if (options.about) {
        PrintAbout(table);
        return 0;
    }
    if (table->outputEntry == nullptr) return Fail(pluginName + " has no output entry in its table");

    if (!options.input.empty()) {
        if (options.frames >= 0) session.limit = options.frames;
        if (!OpenInput(options, error)) return Fail(error);
        request.width = session.reader->width();
        request.height = session.reader->height();
        request.frameCount = session.haveNext ? 1 : 0;
        session.frame.resize(session.next.size());
    } else {
        request.width = options.width;
        request.height = options.height;
        request.frameCount = options.frames >= 0 ? options.frames : 300;
        try {
            session.pattern = std::make_unique<TestPattern>(options.pattern, options.width, options.height);
        } catch (const std::exception&) {  // bad_alloc, or length_error past what a vector holds
            return Fail("not enough memory for a " + std::to_string(options.width) + "x" +
                        std::to_string(options.height) + " frame (" +
                        std::to_string(int64_t{2} * options.width * options.height) + " bytes)");
        }
    }

    StdoutRelay relay;
    if (toStdout) {
        _setmode(_fileno(stdout), _O_BINARY);
        if (!relay.Start(error)) return Fail(error);
        ansiOutput = relay.path();
    }
    request.outputPath = ansiOutput.c_str();
    request.abortRequested = AbortRequested;
    request.reportProgress = ReportProgress;
    request.fetchFrame = FetchFrame;

    const bool live = !options.quiet && _isatty(_fileno(stderr));
    session.meter = std::make_unique<ProgressMeter>(stderr, live,
                                                    session.pattern ? request.frameCount : -1);
    const int64_t started = Ticks();
    BeginExport();
    const int32_t result = table->outputEntry(&request);
    EndExport();
    relay.Finish();
    const int64_t elapsed = Ticks() - started;

    return ReportOutcome(options, result, output, relay.readerGone(), elapsed);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    InstallInterruptHandler();
    // Nothing escapes as an exception: one line, and a failure status.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        return Fail("not enough memory");
    } catch (const std::exception& e) {
        return Fail(std::string("unexpected failure: ") + e.what());
    } catch (...) {
        return Fail("unexpected failure");
    }
}
