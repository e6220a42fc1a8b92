// One export through a plug-in's output entry, driven as the host program
// drives it: the request, the host callbacks and the state they share, and
// the closing report.
#ifndef ZARVO_TOOLS_HOST_EXPORT_SESSION_H
#define ZARVO_TOOLS_HOST_EXPORT_SESSION_H

#include <windows.h>

#include <cstdint>
#include <string>

#include "export/export_request.h"
#include "plugin/output_plugin_table.h"
#include "tools/zarvo-host/cli/export_report.h"
#include "tools/zarvo-host/input/frame_source.h"
#include "tools/zarvo-host/cli/progress_meter.h"

struct ExportJob {
    const OutputPluginTable* table = nullptr;
    HMODULE plugin = nullptr;
    std::string pluginName;  // the plug-in's file name, for messages
    FrameSource* source = nullptr;
    std::string output;      // OUTPUT as given, UTF-8; "-" standard output
    std::string outputPath;  // what the plug-in is handed, ANSI
    std::string outputFifo;  // OUTPUT's Unix name when it is a FIFO, else ""
    std::string input;       // --input as given; "" for the pattern
    bool liveProgress = false;
    int columns = 80;        // the terminal's width, for the live bar
    bool timing = false;
};

class ExportSession {
public:
    explicit ExportSession(const ExportJob& job);
    ~ExportSession();
    ExportSession(const ExportSession&) = delete;
    ExportSession& operator=(const ExportSession&) = delete;

    // Runs the export. False, with the reason, when the plug-in's output
    // cannot be followed, before it is called.
    bool Run(std::string& error);
    // The summary and the reasons on standard error; the exit status.
    int Report();

private:
    // The host callbacks carry no context: they reach the one session
    // through this.
    static ExportSession* active_;
    static int32_t ZARVO_CDECL AbortRequested();
    static int32_t ZARVO_CDECL ReportProgress(int32_t current, int32_t total);
    static void* ZARVO_CDECL FetchFrame(int32_t index, uint32_t fourCc);
    static void OutputOpened();
    static void ReportInterrupted();
    static int ReportCrash(const EXCEPTION_RECORD& fault);

    ExportFacts Facts() const;

    ExportJob job_;
    ExportRequest request_{};
    ProgressMeter meter_;
    int32_t result_ = 0;
    int32_t fetched_ = 0;
    std::string crash_;  // where the plug-in faulted
    int64_t ticksInHost_ = 0;  // drawing or reading frames
    int64_t ticksInExport_ = 0;
};

#endif
