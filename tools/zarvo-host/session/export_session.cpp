#include "tools/zarvo-host/session/export_session.h"

#include <cstdio>

#include "convert/frame_converters.h"
#include "plugin/cpu_probe.h"
#include "tools/zarvo-host/win32/interrupt.h"
#include "tools/zarvo-host/win32/what_opens.h"
#include "tools/zarvo-host/session/plugin_output.h"
#include "tools/zarvo-host/win32/wide_text.h"
#include "tools/zarvo-host/win32/windows_errors.h"
#include "tools/zarvo-host/cli/windows_names.h"

namespace {

int64_t Ticks() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

}  // namespace

ExportSession* ExportSession::active_ = nullptr;

ExportSession::ExportSession(const ExportJob& job)
    : job_(job), meter_(stderr, job.liveProgress, job.source->knownTotal(), job.columns) {}

ExportSession::~ExportSession() {
    if (active_ == this) active_ = nullptr;
}

int32_t ZARVO_CDECL ExportSession::AbortRequested() { return Interrupted() ? 1 : 0; }

int32_t ZARVO_CDECL ExportSession::ReportProgress(int32_t current, int32_t) {
    active_->meter_.Update(current, active_->job_.source->inputFraction());
    return 0;
}

void* ZARVO_CDECL ExportSession::FetchFrame(int32_t index, uint32_t fourCc) {
    ExportSession& session = *active_;
    if (fourCc != Yuy2FourCc) return nullptr;
    FrameSource& source = *session.job_.source;
    const int64_t start = Ticks();
    if (source.waitsOnInput()) BeginInputWait();
    const uint8_t* frame = source.Frame(index);
    if (source.waitsOnInput()) EndInputWait();
    session.request_.frameCount = source.frameCount();
    session.ticksInHost_ += Ticks() - start;
    if (frame != nullptr) session.fetched_ = index + 1;
    session.meter_.Update(session.fetched_, source.inputFraction());
    return const_cast<uint8_t*>(frame);
}

void ExportSession::OutputOpened() {
    const ExportJob& job = active_->job_;
    if (job.output != "-") return;
    // The stream carries no size: the reader is told it before the first
    // frame.
    std::fprintf(stderr, "%dx%d yuv420p\n", job.source->width(), job.source->height());
    std::fflush(stderr);
}

void ExportSession::ReportInterrupted() { active_->Report(); }

namespace {

// "the plug-in crashed: access violation (exception 0xC0000005) at
// zarvo.auo+0x1234"; a fault outside the plug-in's own code is the
// export's, and says where it was.
std::string DescribeFault(const EXCEPTION_RECORD& fault, HMODULE plugin) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(fault.ExceptionCode));
    const std::string name = FaultName(fault.ExceptionCode);
    const std::string what = name.empty() ? "exception " + std::string(code) : name + " (exception " + code + ")";
    const auto address = reinterpret_cast<uintptr_t>(fault.ExceptionAddress);
    HMODULE module = nullptr;
    wchar_t path[MAX_PATH];
    char where[64];
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(fault.ExceptionAddress), &module) &&
        GetModuleFileNameW(module, path, MAX_PATH) > 0) {
        std::snprintf(where, sizeof where, "+0x%lX",
                      static_cast<unsigned long>(address - reinterpret_cast<uintptr_t>(module)));
        const std::string file = Utf8FromWide(LastName(path));
        return (module == plugin ? "the plug-in crashed: " : "the export crashed: ") + what + " at " + file + where;
    }
    std::snprintf(where, sizeof where, "0x%08lX", static_cast<unsigned long>(address));
    return "the export crashed: " + what + " at " + where;
}

}  // namespace

int ExportSession::ReportCrash(const EXCEPTION_RECORD& fault) {
    active_->crash_ = DescribeFault(fault, active_->job_.plugin);
    return active_->Report();
}

bool ExportSession::Run(std::string& error) {
    if (!WatchPluginOutput(job_.plugin, job_.outputPath, job_.outputFifo, &OutputOpened, error)) {
        error = job_.pluginName + " cannot be followed: " + error;
        return false;
    }
    FrameSource& source = *job_.source;
    request_.width = source.width();
    request_.height = source.height();
    request_.frameCount = source.frameCount();
    request_.outputPath = job_.outputPath.c_str();
    request_.abortRequested = &AbortRequested;
    request_.reportProgress = &ReportProgress;
    request_.fetchFrame = &FetchFrame;

    active_ = this;
    const int64_t started = Ticks();
    BeginExport(&ReportInterrupted, &ReportCrash);
    result_ = job_.table->outputEntry(&request_);
    EndExport();
    ticksInExport_ = Ticks() - started;
    return true;
}

ExportFacts ExportSession::Facts() const {
    const PluginOutputState& output = PluginOutput();
    ExportFacts facts;
    facts.output = job_.output;
    facts.plugin = job_.pluginName;
    facts.input = job_.input;
    facts.width = request_.width;
    facts.height = request_.height;
    facts.result = result_;
    facts.interrupted = Interrupted();
    facts.openTried = output.openTried;
    facts.opened = output.opened;
    facts.bytesWritten = output.bytesWritten;
    facts.writeFailure = WriteFailureOf(output.writeError);
    facts.writeFailureText = ExplainWindowsError(output.writeError);
    facts.inputError = job_.source->inputError();
    facts.crash = crash_;
    return facts;
}

int ExportSession::Report() {
    ExportFacts facts = Facts();
    // A Ctrl-C that ended standard output's reader too may reach this
    // program a moment after the write that failed for it.
    if (facts.writeFailure == WriteFailure::ReaderGone && !facts.interrupted) facts.interrupted = AwaitInterrupt(500);
    if (facts.openTried && !facts.opened) {
        const DWORD error = PluginOutput().openError;
        // "-" names no file to ask the file system about.
        facts.openFailure = job_.output != "-" ? WhyNotOpened(WideFromUtf8(job_.output), error)
                            : error != 0       ? ExplainWindowsError(error)
                                               : "it is not open";
    }
    const ExportReport report = DescribeExport(facts);
    meter_.Finish(report.frames, report.outcome);
    for (const std::string& line : report.lines) std::fprintf(stderr, "zarvo-host: %s\n", line.c_str());
    if (job_.timing && ticksInExport_ > 0 && !facts.interrupted) {
        std::fprintf(stderr, "time outside the plug-in: %.1f %% (drawing or reading frames)\n%s\n",
                     100.0 * static_cast<double>(ticksInHost_) / static_cast<double>(ticksInExport_),
                     ConverterLine(ProbeMmx()).c_str());
    }
    std::fflush(stderr);
    return report.status;
}
