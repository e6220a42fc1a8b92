/*
 * Turns a probe of a raw file's frame size into printed lines and an exit status. RunProbe opens
 * the file, has it probed and closes it, then passes the verdict to DescribeProbe, which only
 * builds text. The answer goes to standard output, while a file that cannot be opened or has no
 * length is reported on standard error with kExitFailure.
 */
#include "tools/zarvo-host/probe/probe_command.h"

#include "tools/zarvo-host/cli/exit_status.h"
#include "tools/zarvo-host/cli/frame_size.h"
#include "tools/zarvo-host/cli/status_lines.h"
#include "tools/zarvo-host/input/file_byte_windows.h"
#include "tools/zarvo-host/session/next_commands.h"
#include "tools/zarvo-host/win32/console_text.h"
#include "tools/zarvo-host/win32/input_file.h"
#include "tools/zarvo-host/win32/wide_text.h"

// Words the verdict first, then the note and the reason. With --size given, two of the verdicts
// are worded as a refusal of that size instead of a search that found none.
ProbeAnswer DescribeProbe(const SizeProbe& probe, const HostOptions& options, const std::string& fileWord,
                          const std::string& systemWord) {
    ProbeAnswer answer;
    const bool checking = options.sizeGiven;
    const std::string given = SizeText(options.width, options.height);
    switch (probe.verdict) {
    case SizeProbe::Verdict::Sure: {
        // A Sure verdict must come with at least one candidate, since the first is read unchecked.
        const SizeCandidate& size = probe.candidates.front();
        const std::string wxh = SizeText(size.width, size.height);
        answer.lines.push_back(fileWord + ": " + wxh + " yuv420p, " + FramesText(size.frames));
        answer.lines.push_back("ffmpeg -f rawvideo -pix_fmt yuv420p -s " + wxh + " -i " + systemWord);
        answer.lines.push_back("(the rate is not in the file: add the export's, -r 30000/1001 say, before -i)");
        // The other verdicts leave the status at the 1 it starts with.
        answer.status = kExitExported;
        break;
    }
    case SizeProbe::Verdict::CannotTell:
        answer.lines.push_back(checking ? fileWord + ": not " + given + ": " + probe.why
                                        : fileWord + ": cannot tell the size; the candidates, most likely first: " +
                                              CandidatesText(probe.candidates, 10));
        break;
    case SizeProbe::Verdict::NoSizeFits: {
        // leftover runs parallel to nearest: entry i is the count of bytes that remain after the
        // whole frames of size i.
        std::string over;
        for (size_t i = 0; i < probe.nearest.size(); ++i) {
            const SizeCandidate& s = probe.nearest[i];
            over += (i == 0 ? "" : ", ") + SizeText(s.width, s.height) + " (" + FramesText(s.frames) + " and " +
                    std::to_string(probe.leftover[i]) + " bytes over)";
        }
        answer.lines.push_back(checking ? fileWord + ": not " + given + ": " + over
                                        : fileWord + ": no frame size fits its length; left over at the nearest: " +
                                              over);
        break;
    }
    case SizeProbe::Verdict::Unreadable: answer.lines.push_back(fileWord + ": cannot be read"); break;
    }
    if (!probe.nameNote.empty()) answer.lines.push_back("note: " + probe.nameNote);
    // A refused --size says its why already.
    const bool whySaid = checking && probe.verdict == SizeProbe::Verdict::CannotTell;
    if (options.verbose && !probe.why.empty() && !whySaid) answer.lines.push_back("why: " + probe.why);
    return answer;
}

int RunProbe(const HostOptions& options) {
    std::string error;
    int64_t bytes = -1;
    FILE* stream = OpenInputFile(options.probe, bytes, error);
    if (stream == nullptr) {
        StandardErrorLines().Say(error);
        return kExitFailure;
    }
    if (bytes < 0) {
        StandardErrorLines().Say("--probe " + options.probe + ": not a file, which the probe reads by position");
        return kExitFailure;
    }
    FileByteWindows file(stream, bytes);
    // Without --size both dimensions go in as 0, whatever the options hold.
    const SizeProbe probe =
        ProbeFrameSize(file, options.probe, options.sizeGiven ? options.width : 0, options.sizeGiven ? options.height : 0);
    std::fclose(stream);
    // The file gets two spellings: as the user typed it for the messages, and as the system names
    // it for the ffmpeg command, which under Wine is the Unix path where there is one.
    const ProbeAnswer answer = DescribeProbe(probe, options, CommandWord(options.probe, UserShell()),
                                             SystemNameWord(WideFromUtf8(options.probe)));
    for (const std::string& line : answer.lines) StandardOutputText().Write(line + "\n");
    return answer.status;
}
