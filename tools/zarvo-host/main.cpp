// zarvo-host: runs one export through an output plug-in from the command
// line, driving it only through its table and ExportRequest, as the host
// program does.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "export/export_request.h"
#include "plugin/output_plugin_table.h"
#include "tools/zarvo-host/host_options.h"
#include "tools/zarvo-host/import_patch.h"
#include "tools/zarvo-host/progress_meter.h"
#include "tools/zarvo-host/test_pattern.h"
#include "tools/zarvo-host/y4m_reader.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInterrupted = 130;

std::string Utf8FromCodePage(const char* text, UINT codePage) {
    const int wide = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
    if (wide <= 0) return text;
    std::vector<wchar_t> w(wide);
    MultiByteToWideChar(codePage, 0, text, -1, w.data(), wide);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, w.data(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(bytes, '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), -1, &out[0], bytes, nullptr, nullptr);
    out.resize(bytes > 0 ? bytes - 1 : 0);
    return out;
}

// The plug-in's texts are Shift_JIS.
std::string Utf8FromShiftJis(const char* text) { return Utf8FromCodePage(text, 932); }

int WINAPI PrintMessageBox(HWND, LPCSTR text, LPCSTR caption, UINT) {
    std::fprintf(stderr, "%s: %s\n", Utf8FromShiftJis(caption).c_str(), Utf8FromShiftJis(text).c_str());
    std::fflush(stderr);
    return IDOK;
}

volatile LONG interrupted = 0;

BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    InterlockedExchange(&interrupted, 1);
    return TRUE;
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
} session;

double InputFraction() {
    if (session.reader == nullptr || session.inputBytes <= 0) return -1;
    return static_cast<double>(session.reader->bytesRead()) / session.inputBytes;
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

int32_t ZARVO_CDECL AbortRequested() { return interrupted != 0 ? 1 : 0; }

int32_t ZARVO_CDECL ReportProgress(int32_t current, int32_t) {
    session.meter->Update(current, InputFraction());
    return 0;
}

void* ZARVO_CDECL FetchFrame(int32_t index, uint32_t fourCc) {
    if (fourCc != Yuy2FourCc) return nullptr;
    if (session.pattern != nullptr) {
        if (index < 0 || index >= session.request.frameCount) return nullptr;
        session.pattern->Draw(index, session.frame.data());
    } else {
        // A stream can only be read in order, which is how exports ask.
        if (index != session.nextIndex || !session.haveNext) return nullptr;
        session.frame.swap(session.next);
        ++session.nextIndex;
        ReadAhead();
        session.request.frameCount = session.nextIndex + (session.haveNext ? 1 : 0);
    }
    session.fetched = index + 1;
    session.meter->Update(session.fetched, InputFraction());
    return session.frame.data();
}

std::string DefaultPluginPath() {
    char exe[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string path(exe, n);
    const size_t slash = path.find_last_of("\\/");
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "zarvo.auo";
}

int Fail(const std::string& message, int status = kExitFailure) {
    std::fprintf(stderr, "zarvo-host: %s\n", message.c_str());
    return status;
}

void PrintAbout(const OutputPluginTable* table) {
    std::printf("name:        %s\n", Utf8FromShiftJis(table->name).c_str());
    // Pairs of display text and pattern, ended by an empty string.
    for (const char* p = table->fileFilter; p != nullptr && *p != '\0';) {
        const char* pattern = p + std::strlen(p) + 1;
        std::printf("file filter: %s  %s\n", Utf8FromShiftJis(p).c_str(), Utf8FromShiftJis(pattern).c_str());
        p = pattern + std::strlen(pattern) + 1;
    }
    std::printf("about:       %s\n", Utf8FromShiftJis(table->information).c_str());
}

// Opens the input and reads its header and first frame.
bool OpenInput(const HostOptions& options, std::string& error) {
    if (options.input == "-") {
        _setmode(_fileno(stdin), _O_BINARY);
        session.input = stdin;
    } else {
        session.input = std::fopen(options.input.c_str(), "rb");
        if (session.input == nullptr) {
            error = "cannot read input " + options.input;
            return false;
        }
        if (std::fseek(session.input, 0, SEEK_END) == 0) {
            session.inputBytes = _ftelli64(session.input);
            std::fseek(session.input, 0, SEEK_SET);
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

}  // namespace

int main(int argc, char** argv) {
    // Plain LF line ends: the output is mostly read on the Linux side of Wine
    // or by scripts.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    HostOptions options;
    std::string error;
    if (!ParseHostOptions(argc - 1, argv + 1, options, error)) {
        return Fail(error + " (zarvo-host --help shows the usage)", kExitUsage);
    }
    if (options.help) {
        std::fputs(HostUsage, stdout);
        return 0;
    }

    const std::string pluginPath = options.plugin.empty() ? DefaultPluginPath() : options.plugin;
    HMODULE plugin = LoadLibraryA(pluginPath.c_str());
    if (plugin == nullptr) {
        return Fail("cannot load the plug-in " + pluginPath + " (Windows error " +
                    std::to_string(GetLastError()) + ")");
    }
    typedef const OutputPluginTable*(ZARVO_CDECL * GetTableCall)();
    const auto getTable = reinterpret_cast<GetTableCall>(
        reinterpret_cast<void*>(GetProcAddress(plugin, "GetOutputPluginTable")));
    if (getTable == nullptr) {
        return Fail(pluginPath + " is not an output plug-in: it has no GetOutputPluginTable");
    }
    if (!options.guiErrors) {
        PatchImport(plugin, "USER32.dll", "MessageBoxA", reinterpret_cast<void*>(&PrintMessageBox));
    }
    const OutputPluginTable* table = getTable();
    if (table == nullptr || table->outputEntry == nullptr) {
        return Fail(pluginPath + " has no output entry in its table");
    }
    if (options.about) {
        PrintAbout(table);
        return 0;
    }

    ExportRequest& request = session.request;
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
        session.pattern = std::make_unique<TestPattern>(options.pattern, options.width, options.height);
        session.frame.resize(static_cast<size_t>(options.width) * options.height * 2);
    }
    request.outputPath = options.output.c_str();
    request.abortRequested = AbortRequested;
    request.reportProgress = ReportProgress;
    request.fetchFrame = FetchFrame;

    const bool live = !options.quiet && _isatty(_fileno(stderr));
    session.meter = std::make_unique<ProgressMeter>(stderr, live,
                                                    session.pattern ? request.frameCount : -1);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    const int32_t result = table->outputEntry(&request);

    if (interrupted != 0) {
        session.meter->Finish(session.fetched, "interrupted");
        return kExitInterrupted;
    }
    if (result == 0) {
        session.meter->Finish(session.fetched, "failed");
        return Fail("the plug-in did not complete the export to " + options.output);
    }
    if (!session.inputError.empty()) {
        session.meter->Finish(session.fetched, "stopped");
        return Fail(options.input + ": " + session.inputError);
    }
    session.meter->Finish(session.fetched, "exported " + options.output);
    return 0;
}
