/*
 * Turns the recorded facts of one export into an outcome, an exit status and explanatory lines.
 * Frames are counted and write errors described first, whatever the outcome; then one branch picks
 * the outcome and adds its own reasons. The helpers append to the same report, so the order of the
 * calls is the order in which the user reads the lines.
 */
#include "tools/zarvo-host/cli/export_report.h"

#include "convert/frame_converters.h"
#include "tools/zarvo-host/cli/exit_status.h"
#include "tools/zarvo-host/cli/frame_size.h"

namespace {

// Zero also leaves no remainder, so the sign test is needed to refuse it.
bool MultipleOf16(int32_t side) { return side > 0 && side % 16 == 0; }

}  // namespace

std::string SizeAdvice(const std::string& plugin, int32_t width, int32_t height) {
    const int32_t padW = PaddedSide(width), padH = PaddedSide(height);
    const int32_t cropW = CroppedSide(width), cropH = CroppedSide(height);
    // zarvo-host pads and crops back even sizes itself.
    const bool even = width % 2 == 0 && height % 2 == 0;
    // An odd side, as in 1919x1080, drops the --pad suggestion and leaves the ffmpeg command as
    // the way to pad.
    std::string advice = SizeText(width, height) + ": " + plugin +
                         " needs widths and heights that are multiples of 16; pad to " + SizeText(padW, padH) + " (" +
                         (even ? "zarvo-host --pad, or " : "") + "ffmpeg -vf pad=" + std::to_string(padW) + ":" +
                         std::to_string(padH) + ")";
    // A side under 16 has nothing to crop to.
    if (cropW > 0 && cropH > 0) advice += " or crop to " + SizeText(cropW, cropH);
    return advice;
}

namespace {

std::string Target(const ExportFacts& facts) { return facts.output == "-" ? "standard output" : facts.output; }

// The whole frames that reached OUTPUT, and a line for a frame cut short. An
// OUTPUT the plug-in never opened holds nothing of this export, whatever an
// earlier one left there.
void CountFrames(const ExportFacts& facts, ExportReport& report) {
    // Must stay ahead of the division below: a size that gives no frame bytes returns early, with
    // the count left at 0.
    const int64_t frameBytes = PlanarFrameBytes(facts.width, facts.height);
    if (!facts.opened || frameBytes <= 0) return;
    report.frames = static_cast<int32_t>(facts.bytesWritten / frameBytes);
    // With 1000-byte frames and 2500 bytes written, frames is 2 and rest is 500. The message then
    // says "inside frame 2", because it numbers frames from 0 and that is the third.
    const int64_t rest = facts.bytesWritten % frameBytes;
    if (rest == 0) return;
    report.lines.push_back((facts.output == "-" ? "standard output" : std::string("the file")) + " ends inside frame " +
                           std::to_string(report.frames) + " (" + std::to_string(rest) + " of its " +
                           std::to_string(frameBytes) + " bytes)");
}

void DescribeWriteFailure(const ExportFacts& facts, ExportReport& report) {
    const std::string target = Target(facts);
    // Only Other needs the system's own text; the two named causes have fixed wording, and None
    // adds no line.
    switch (facts.writeFailure) {
    case WriteFailure::None: break;
    case WriteFailure::DiskFull: report.lines.push_back("cannot write " + target + ": disk full"); break;
    case WriteFailure::ReaderGone:
        report.lines.push_back(facts.output == "-"
                                   ? "standard output was closed by its reader; the count is what the pipe took, "
                                     "which may be up to a pipe's worth more than the reader read"
                                   : "cannot write " + target + ": its reader closed it");
        break;
    case WriteFailure::Other: report.lines.push_back("cannot write " + target + ": " + facts.writeFailureText); break;
    }
}

// The plug-in returned failure: why, where zarvo-host can tell.
void DescribePluginFailure(const ExportFacts& facts, ExportReport& report) {
    const std::string target = Target(facts);
    // The size is blamed only if the plug-in gave up before asking to open OUTPUT. Once it has
    // asked, a refused open is the reason given. If neither applies, the general line below stands
    // alone.
    if (!facts.openTried && !(MultipleOf16(facts.width) && MultipleOf16(facts.height))) {
        report.lines.push_back(SizeAdvice(facts.plugin, facts.width, facts.height));
    } else if (facts.openTried && !facts.opened) {
        report.lines.push_back("cannot write " + target + ": " + facts.openFailure);
    }
    report.lines.push_back("the plug-in did not complete the export to " + target);
}

// Sets the wording and the exit status together, so that no branch can change one and forget the
// other. Lines already collected stay.
void Outcome(ExportReport& report, const std::string& outcome, int status) {
    report.outcome = outcome;
    report.status = status;
}

}  // namespace

ExportReport DescribeExport(const ExportFacts& facts) {
    ExportReport report;
    CountFrames(facts, report);
    DescribeWriteFailure(facts, report);
    // The order of these tests is a ranking. A crash outranks everything, and an interruption is
    // reported as such whatever the plug-in returned. The input error comes after the result test,
    // so it is named only when the plug-in itself reported success: the export is then "stopped",
    // with a failure status, although the plug-in was content.
    if (!facts.crash.empty()) {
        Outcome(report, "failed", kExitFailure);
        report.lines.push_back(facts.crash);
    } else if (facts.interrupted) {
        Outcome(report, "interrupted", kExitInterrupted);
    } else if (facts.result == 0) {
        Outcome(report, "failed", kExitFailure);
        DescribePluginFailure(facts, report);
    } else if (!facts.inputError.empty()) {
        Outcome(report, "stopped", kExitFailure);
        report.lines.push_back(facts.input + ": " + facts.inputError);
    } else {
        Outcome(report, facts.output == "-" ? "exported to standard output" : "exported " + facts.output,
                kExitExported);
    }
    // Whatever the outcome, whole frames on disk can be read back.
    if (report.frames > 0) report.readBack = facts.readBack;
    return report;
}

std::string FaultName(uint32_t code) {
    switch (code) {
    case 0xC0000005u: return "access violation";
    case 0xC000001Du: return "illegal instruction";
    case 0xC0000094u: return "integer division by zero";
    case 0xC0000095u: return "integer overflow";
    case 0xC00000FDu: return "stack overflow";
    case 0xC0000096u: return "privileged instruction";
    case 0x80000003u: return "breakpoint";
    default: return "";
    }
}

std::string ConverterLine(int32_t hasMmx) {
    // Any nonzero probe result counts as MMX, not just 1.
    return std::string("converter: ") + (hasMmx != 0 ? "MMX block routine" : "portable routine");
}
