/*
 * Runs one export by calling the plug-in's output entry on the caller's thread, and turns the
 * outcome into a report and an exit status. Run redirects the plug-in's imports, publishes the
 * session in current_ and makes the call; the plug-in then comes back through the static
 * callbacks, which find the session by that pointer. Console handlers and the fault filter use the
 * same pointer from outside the normal flow, and phase_ settles which thread may end the program.
 * Report must come after Run, unless an interrupt or a fault gets to it first.
 */
#include "tools/zarvo-host/session/export_session.h"

#include <cstdio>

#include "convert/frame_converters.h"
#include "tools/zarvo-host/cli/status_lines.h"
#include "tools/zarvo-host/win32/windows_names.h"
#include "tools/zarvo-host/win32/full_path.h"
#include "tools/zarvo-host/win32/interrupt.h"
#include "tools/zarvo-host/win32/what_opens.h"
#include "tools/zarvo-host/win32/wide_text.h"
#include "tools/zarvo-host/win32/windows_errors.h"

namespace {

// Raw performance counter units: only differences and the ratio of two differences are used, so
// the counter's frequency is never needed.
int64_t Ticks() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// "the plug-in crashed: access violation (exception 0xC0000005) at
// zarvo.auo+0x1234"; a fault outside the plug-in's own code is the
// export's, and says where it was.
std::string DescribeFault(const EXCEPTION_RECORD& fault, HMODULE plugin) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(fault.ExceptionCode));
    const std::string name = FaultName(fault.ExceptionCode);
    // A code without a name reads "exception 0x..." alone; a named one puts the code in brackets
    // after the name.
    const std::string what = name.empty() ? "exception " + std::string(code) : name + " (exception " + code + ")";
    const auto address = reinterpret_cast<uintptr_t>(fault.ExceptionAddress);
    HMODULE module = nullptr;
    char where[64];
    // The address itself picks the module, and the reference count stays as it was, so there is
    // nothing to free afterwards.
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(fault.ExceptionAddress), &module)) {
        // The offset stays the same wherever the module is loaded: a fault at 0x10001234 in a
        // module based at 0x10000000 gives "+0x1234".
        std::snprintf(where, sizeof where, "+0x%lX",
                      static_cast<unsigned long>(address - reinterpret_cast<uintptr_t>(module)));
        const std::string file = Utf8FromWide(LastName(ModulePath(module)));
        return (module == plugin ? "the plug-in crashed: " : "the export crashed: ") + what + " at " + file + where;
    }
    // No module holds the address, as after a jump through a bad pointer, so the absolute address
    // is all there is to print.
    std::snprintf(where, sizeof where, "0x%08lX", static_cast<unsigned long>(address));
    return "the export crashed: " + what + " at " + where;
}

}  // namespace

ExportSession* volatile ExportSession::current_ = nullptr;
volatile LONG ExportSession::begun_ = 0;
volatile LONG ExportSession::handlersInside_ = 0;

namespace {

// Set each time a console handler leaves the session it used.
HANDLE HandlerLeft() {
    // Auto-reset and initially unset: a SetEvent that comes before the destructor waits is kept
    // for it, and the destructor's loop checks the count again after each wake.
    static const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return event;
}

}  // namespace

namespace {

ProgressMeter::Mode ProgressModeFor(const ExportJob& job) {
    // Quiet wins over everything; on a terminal the bar is shown whether or not progress was asked
    // for, so that option matters only when standard error goes elsewhere.
    if (job.options.quiet) return ProgressMeter::Mode::Silent;
    if (job.terminal) return ProgressMeter::Mode::Bar;
    return job.options.progress ? ProgressMeter::Mode::Lines : ProgressMeter::Mode::Silent;
}

}  // namespace

// Members are built in the order the class declares them: phase_ has to stay ahead of output_,
// which keeps a reference to it. The lambdas capture this, so the session must not move; the
// header deletes its copies.
ExportSession::ExportSession(ExportJob& job)
    : job_(job),
      phase_([this] { return Report(); }, StandardErrorLines(), &QuitNow),
      output_(job.output.ansi, job.output.fifoPath, job.shape, phase_,
              {[this] { OutputOpened(); }, [this] { FrameWritten(); }}),
      boxes_(StandardErrorLines()),
      meter_(StandardErrorLines(), ProgressModeFor(job), job.source->shape().knownTotal, job.columns) {}

ExportSession::~ExportSession() {
    // The imports go back first, so that a later call by the plug-in cannot land in members that
    // are being destroyed. Both calls do nothing for an import that was never patched, as after a
    // failed Run.
    output_.Restore();
    boxes_.Restore();
    // Clears the pointer only if it still names this session; one whose Run failed never set it.
    InterlockedCompareExchangePointer(reinterpret_cast<void* volatile*>(&current_), nullptr, this);
    // A Ctrl-C's handler runs on a thread of its own, and may still be
    // watching this session's phase as the export ends: it must be out of
    // the session before the session's memory goes.
    while (handlersInside_ != 0 && HandlerLeft() != nullptr) WaitForSingleObject(HandlerLeft(), INFINITE);
}

ExportSession* ExportSession::Current() { return current_; }

BOOL WINAPI ExportSession::OnConsoleControl(DWORD event) {
    // FALSE hands other events, such as the console closing, to the next handler.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    const LONG count = CountInterrupt();
    // Counted in before the session is looked at, so that its destructor,
    // which clears current_ first, waits for this handler to leave it.
    InterlockedIncrement(&handlersInside_);
    ExportSession* session = current_;
    // Kept in a local because the export may end during Interrupt, and once the count below drops
    // the session may be gone: nothing after that may touch it.
    const bool running = session != nullptr && session->phase_.Running();
    if (running) session->phase_.Interrupt(count);
    InterlockedDecrement(&handlersInside_);
    if (HandlerLeft() != nullptr) SetEvent(HandlerLeft());
    if (running) return TRUE;
    // After the export, the main thread reports and reads the count.
    if (begun_ != 0) return TRUE;
    StandardErrorLines().Line("interrupted");
    QuitNow(kExitInterrupted);
}

LONG WINAPI ExportSession::OnUnhandledFault(EXCEPTION_POINTERS* fault) {
    ExportSession* session = current_;
    // Without a running export, or when another thread is already ending the program, the fault
    // goes on to the system's usual handling.
    if (session == nullptr || !session->phase_.TakeForFault()) return EXCEPTION_CONTINUE_SEARCH;
    // Stored before Report, which reads it through Facts.
    session->crash_ = DescribeFault(*fault->ExceptionRecord, session->job_.plugin.module);
    QuitNow(session->Report());
}

int32_t ZARVO_CDECL ExportSession::AbortRequested() { return Interrupted() ? 1 : 0; }

int32_t ZARVO_CDECL ExportSession::ReportProgress(int32_t current, int32_t) {
    // The plug-in's own total is ignored: the fraction comes from the source.
    current_->meter_.Update(current, current_->job_.source->progress().fraction);
    return 0;
}

void* ZARVO_CDECL ExportSession::FetchFrame(int32_t index, uint32_t fourCc) {
    ExportSession& session = *current_;
    // Any other pixel format is refused before the source is touched, so no frame is consumed.
    if (fourCc != Yuy2FourCc) return nullptr;
    FrameSource& source = *session.job_.source;
    const uint8_t* frame = nullptr;
    session.FromInput([&] { frame = source.Frame(index); });
    // A count, not an index: frame 0 makes it 1. A failed fetch leaves it where it was.
    if (frame != nullptr) session.fetched_ = index + 1;
    session.meter_.Update(session.fetched_, source.progress().fraction);
    return const_cast<uint8_t*>(frame);
}

void ExportSession::OutputOpened() {
    if (job_.options.output != "-" || job_.shape.writer->describesItself) return;
    StandardErrorLines().Line(job_.shape.writer->readBack(job_.shape.stream, "-"));
}

void ExportSession::FromInput(const std::function<void()>& read) {
    FrameSource& source = *job_.source;
    const int64_t start = Ticks();
    // Only a source that can block enters the wait phase. If an interrupt claims that phase,
    // EndWait never returns, so no later write can start.
    if (source.shape().waitsOnInput) phase_.BeginWait();
    read();
    if (source.shape().waitsOnInput) phase_.EndWait();
    // Reading may change the source's frame count, and the plug-in holds a pointer to this same
    // request, so it can see the new value while it runs.
    request_.frameCount = source.frameCount();
    ticksInHost_ += Ticks() - start;
}

void ExportSession::FrameWritten() {
    FromInput([this] { job_.source->ReadAhead(); });
}

bool ExportSession::Run(std::string& error) {
    if (!boxes_.Redirect(job_.plugin.module, job_.options.guiErrors, error)) {
        error = job_.plugin.fileName + " cannot be driven: " + error;
        return false;
    }
    if (!output_.Watch(job_.plugin.module, error)) {
        error = job_.plugin.fileName + " cannot be followed: " + error;
        return false;
    }
    // Set only after both redirections succeeded and before the plug-in is called, since its
    // callbacks use the pointer without checking it.
    current_ = this;
    // Stays set for the rest of the program, so that a Ctrl-C after the export is left to the main
    // thread instead of quitting at once.
    InterlockedExchange(&begun_, 1);
    SetUnhandledExceptionFilter(&OnUnhandledFault);
    Export();
    return true;
}

void ExportSession::Export() {
    const FrameSource& source = *job_.source;
    request_.width = source.width();
    request_.height = source.height();
    request_.frameCount = source.frameCount();
    // Borrowed from the job, which must outlive the call. PluginOutput knows OUTPUT by comparing
    // the path given to fopen with this same text.
    request_.outputPath = job_.output.ansi.c_str();
    request_.abortRequested = &AbortRequested;
    request_.reportProgress = &ReportProgress;
    request_.fetchFrame = &FetchFrame;
    const int64_t started = Ticks();
    // From here to End, interrupts and faults count as the export's; outside that span Running and
    // TakeForFault both answer false.
    phase_.Begin();
    result_ = job_.plugin.table->outputEntry(&request_);
    phase_.End();
    ticksInExport_ = Ticks() - started;
}

ExportFacts ExportSession::Facts() const {
    const PluginOutputState& output = output_.state();
    ExportFacts facts;
    facts.output = job_.options.output;
    facts.plugin = job_.plugin.fileName;
    facts.input = job_.options.input;
    // The size of OUTPUT's stream, which can differ from the one in the request when the source is
    // padded for the plug-in.
    facts.width = job_.shape.stream.width;
    facts.height = job_.shape.stream.height;
    facts.result = result_;
    facts.interrupted = Interrupted();
    facts.openTried = output.openTried;
    facts.opened = output.opened;
    facts.bytesWritten = output.bytesWritten;
    facts.writeFailure = WriteFailureOf(output.writeError);
    facts.writeFailureText = ExplainWindowsError(output.writeError);
    facts.inputError = job_.source->progress().error;
    facts.crash = crash_;
    // A file's reader is told what a reader of "-" is told before the first frame.
    facts.readBack = job_.readBackLine != nullptr ? job_.readBackLine(job_) : "";
    if (facts.openTried && !facts.opened) {
        // "-" names no file to ask the file system about.
        const DWORD error = output.openError;
        // The error can be 0 because Open clears it before trying, and a stream can fail without
        // setting one.
        facts.openFailure = job_.options.output != "-" ? WhyNotOpened(WideFromUtf8(job_.options.output), error)
                            : error != 0       ? ExplainWindowsError(error)
                                               : "it is not open";
    }
    return facts;
}

void ExportSession::ReportTiming(const ExportFacts& facts) {
    // ticksInExport_ is set only when the plug-in returns, so a crash leaves it 0: no line, and no
    // division by zero.
    if (!job_.options.timing || ticksInExport_ <= 0 || facts.interrupted) return;
    char share[96];
    // With 30 ticks in the host out of 120 in the export, this prints 25.0 %.
    std::snprintf(share, sizeof share, "time outside the plug-in: %.1f %% (drawing or reading frames)",
                  100.0 * static_cast<double>(ticksInHost_) / static_cast<double>(ticksInExport_));
    StandardErrorLines().Line(share);
    StandardErrorLines().Line(ConverterLineFor(job_.plugin));
}

int ExportSession::Report() {
    // Once: an interrupt or a fault may report from another thread.
    if (InterlockedExchange(&reported_, 1) != 0) return status_;
    ExportFacts facts = Facts();
    // A Ctrl-C that ended standard output's reader too may reach this
    // program a moment after the write that failed for it.
    if (facts.writeFailure == WriteFailure::ReaderGone && !facts.interrupted) facts.interrupted = AwaitInterrupt(500);
    const ExportReport report = DescribeExport(facts);
    // The meter is finished before the report's lines go to the same standard error.
    meter_.Finish(report.frames, report.outcome);
    for (const std::string& line : report.lines) StandardErrorLines().Say(line);
    if (!report.readBack.empty()) StandardErrorLines().Line(report.readBack);
    ReportTiming(facts);
    status_ = report.status;
    return status_;
}
