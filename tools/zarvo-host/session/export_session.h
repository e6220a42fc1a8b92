// One export through a plug-in's output entry, driven as the host drives it.
// Why one pointer: the host callbacks, the console handler and the fault
// filter carry no context, so they reach the session through it.
#ifndef ZARVO_TOOLS_ZARVO_HOST_SESSION_EXPORT_SESSION_H
#define ZARVO_TOOLS_ZARVO_HOST_SESSION_EXPORT_SESSION_H

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "export/export_request.h"
#include "plugin/output_plugin_table.h"
#include "tools/zarvo-host/cli/export_report.h"
#include "tools/zarvo-host/cli/progress_meter.h"
#include "tools/zarvo-host/session/error_boxes.h"
#include "tools/zarvo-host/session/export_job.h"
#include "tools/zarvo-host/session/export_phase.h"
#include "tools/zarvo-host/session/plugin_output.h"

class ExportSession {
public:
    explicit ExportSession(ExportJob& job);
    // Puts the plug-in's imports back, and clears the pointer.
    ~ExportSession();
    ExportSession(const ExportSession&) = delete;
    ExportSession& operator=(const ExportSession&) = delete;

    // Runs the export. False, with the reason, when the plug-in's output
    // cannot be followed, before it is called.
    bool Run(std::string& error);
    // The summary and the reasons on standard error, once; the exit status.
    int Report();
    // What the export did, as the report reads it.
    ExportFacts Facts() const;

    // The export running now; nullptr before and after it.
    static ExportSession* Current();
    // Ctrl-C and Ctrl-Break for the whole program: installed first thing.
    static BOOL WINAPI OnConsoleControl(DWORD event);
    // How many of those are inside a session now: 0 once one is destroyed.
    static LONG HandlersInside() { return handlersInside_; }

private:
    // OUTPUT is open: a reader of standard output is told what the bytes
    // do not say.
    void OutputOpened();
    // A frame is on OUTPUT: the next is read now, and the plug-in told
    // whether it follows.
    void FrameWritten();
    // `read` of the source, which may wait on its input: the wait phase
    // around it, its time counted outside the plug-in, the request's
    // frameCount told after it.
    void FromInput(const std::function<void()>& read);
    static LONG WINAPI OnUnhandledFault(EXCEPTION_POINTERS* fault);
    static int32_t ZARVO_CDECL AbortRequested();
    static int32_t ZARVO_CDECL ReportProgress(int32_t current, int32_t total);
    static void* ZARVO_CDECL FetchFrame(int32_t index, uint32_t fourCc);

    void Export();
    void ReportTiming(const ExportFacts& facts);

    static ExportSession* volatile current_;
    static volatile LONG begun_;  // an export has started in this program
    // Console handlers that may be using the current session: it is not
    // destroyed while one is.
    static volatile LONG handlersInside_;

    ExportJob& job_;
    ExportPhase phase_;
    PluginOutput output_;
    ErrorBoxes boxes_;
    ExportRequest request_{};
    ProgressMeter meter_;
    int32_t result_ = 0;
    int32_t fetched_ = 0;
    int64_t ticksInHost_ = 0;  // drawing or reading frames
    int64_t ticksInExport_ = 0;
    std::string crash_;        // where the export faulted
    volatile LONG reported_ = 0;
    int status_ = 0;
};

#endif
