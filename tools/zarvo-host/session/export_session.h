// One export through a plug-in's output entry, driven as the host program
// drives it. The session owns everything the export shares: the request,
// what the plug-in's output did, its boxes, the interrupt phase and the
// progress. The entry points that carry no context (the host callbacks, the
// plug-in's redirected imports, the console handler and the fault filter)
// reach it through one pointer, set for the life of the export and cleared
// after it.
#ifndef ZARVO_TOOLS_HOST_SESSION_EXPORT_SESSION_H
#define ZARVO_TOOLS_HOST_SESSION_EXPORT_SESSION_H

#include <windows.h>

#include <cstdint>
#include <string>

#include "export/export_request.h"
#include "plugin/output_plugin_table.h"
#include "tools/zarvo-host/cli/export_report.h"
#include "tools/zarvo-host/cli/progress_meter.h"
#include "tools/zarvo-host/input/frame_source.h"
#include "tools/zarvo-host/output/frame_output.h"
#include "tools/zarvo-host/session/error_boxes.h"
#include "tools/zarvo-host/session/export_phase.h"
#include "tools/zarvo-host/session/plugin_output.h"

struct ExportJob {
    const OutputPluginTable* table = nullptr;
    HMODULE plugin = nullptr;
    std::string pluginName;  // the plug-in's file name, for messages
    FrameSource* source = nullptr;
    std::string output;      // OUTPUT as given, UTF-8; "-" standard output
    std::string outputPath;  // what the plug-in is handed, ANSI
    std::string outputFifo;  // OUTPUT's Unix name when it is a FIFO, else ""
    std::string input;       // --input as given; "" for the pattern
    bool guiErrors = false;  // show the plug-in's boxes
    ProgressMeter::Mode progress = ProgressMeter::Mode::Silent;
    int columns = 80;        // the terminal's width, for the live bar
    OutputShape shape;       // the plug-in's frames, and OUTPUT's
    bool timing = false;
};

class ExportSession {
public:
    explicit ExportSession(const ExportJob& job);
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

    PluginOutput& output() { return output_; }
    ErrorBoxes& boxes() { return boxes_; }
    // OUTPUT is open: for "-", the reader is told the size.
    void OutputOpened();

private:
    static LONG WINAPI OnUnhandledFault(EXCEPTION_POINTERS* fault);
    static int32_t ZARVO_CDECL AbortRequested();
    static int32_t ZARVO_CDECL ReportProgress(int32_t current, int32_t total);
    static void* ZARVO_CDECL FetchFrame(int32_t index, uint32_t fourCc);

    void Export();
    void ReportTiming(const ExportFacts& facts);

    static ExportSession* volatile current_;
    static volatile LONG begun_;  // an export has started in this program

    ExportJob job_;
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
