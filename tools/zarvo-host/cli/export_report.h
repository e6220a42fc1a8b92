// The lines zarvo-host closes an export with, from what the export did: the
// summary counts what reached OUTPUT, never what was fetched, and each
// failure gets its reason in English.
#ifndef ZARVO_TOOLS_ZARVO_HOST_CLI_EXPORT_REPORT_H
#define ZARVO_TOOLS_ZARVO_HOST_CLI_EXPORT_REPORT_H

#include <cstdint>
#include <string>
#include <vector>

enum class WriteFailure { None, DiskFull, ReaderGone, Other };

// What one export did, as seen from the plug-in's calls.
struct ExportFacts {
    std::string output;        // OUTPUT as given; "-" is standard output
    std::string plugin;        // the plug-in's file name
    std::string input;         // --input as given; "" for the pattern
    int32_t width = 0, height = 0;
    int32_t result = 0;        // what the output entry returned
    bool interrupted = false;  // Ctrl-C asked the plug-in to stop
    bool openTried = false;    // the plug-in asked to open OUTPUT
    bool opened = false;       // and it was opened
    std::string openFailure;   // the system's reason when it was not
    int64_t bytesWritten = 0;  // what the file or standard output's reader took
    WriteFailure writeFailure = WriteFailure::None;
    std::string writeFailureText;  // the system's reason, for Other
    std::string inputError;    // the input ended early; "" when it did not
    std::string crash;         // the line that says where the export faulted; "" when it did not
    std::string readBack;      // the size, rate and command that read OUTPUT back; "" for none
};

struct ExportReport {
    std::string outcome;             // "exported OUTPUT", "failed", ...
    int32_t frames = 0;              // whole frames that reached OUTPUT
    std::vector<std::string> lines;  // reasons, after the summary
    std::string readBack;            // then, as it is: how to read OUTPUT back; "" for none
    int status = 0;                  // the exit status
};

ExportReport DescribeExport(const ExportFacts& facts);

// "1920x1080: zarvo.auo needs widths and heights that are multiples of 16;
// pad to 1920x1088 (zarvo-host --pad, or ffmpeg -vf pad=1920:1088) or crop
// to 1920x1072"
std::string SizeAdvice(const std::string& plugin, int32_t width, int32_t height);

// "access violation" for 0xC0000005, and the other faults a plug-in may
// end with; "" for a code without a name here.
std::string FaultName(uint32_t code);

// "converter: MMX block routine" or "converter: portable routine": which
// entry of FrameConverters zarvo.auo uses on a processor whose probe gave
// `hasMmx`, for bug reports and benchmark figures.
std::string ConverterLine(int32_t hasMmx);

#endif
