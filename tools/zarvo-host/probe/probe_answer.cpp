/*
 * Turns the verdict of a probe or a check into printed lines and an exit status, and recognises a
 * file of a known format by its first bytes. DescribeProbe and DescribeCheck each switch on the
 * verdict and fill one ProbeAnswer, sharing the helpers below. The status starts at 1 and only
 * SayReadBack changes it, so a verdict that does not go through that helper keeps 1. `fileWord`
 * goes into the messages and the zarvo-host commands, `systemWord` into the ffprobe and read-back
 * commands.
 */
#include "tools/zarvo-host/probe/probe_answer.h"

#include <cstring>

#include "tools/zarvo-host/cli/exit_status.h"
#include "tools/zarvo-host/cli/frame_size.h"
#include "tools/zarvo-host/cli/raw_read_back.h"

namespace {

// Sets the status as well as adding lines, so call it only for a size the picture bears out.
void SayReadBack(ProbeAnswer& answer, const std::string& fileWord, const std::string& systemWord,
                 const SizeCandidate& size) {
    const std::string wxh = SizeText(size.width, size.height);
    answer.lines.push_back(fileWord + ": " + wxh + " yuv420p, " + FramesText(size.frames));
    answer.lines.push_back(RawReadBackCommand({size.width, size.height, "", "", ""}, systemWord));
    answer.lines.push_back("(the file holds no rate: put the export's own before -i, as -r RATE)");
    answer.status = kExitExported;
}

// For reasons that are extra detail: without --verbose, or with an empty `why`, it adds nothing.
// Verdicts whose message needs the reason put `why` in the line themselves.
void SayWhy(ProbeAnswer& answer, const HostOptions& options, const std::string& why) {
    if (options.verbose && !why.empty()) answer.lines.push_back("why: " + why);
}

std::string NextStep(const std::string& fileWord) {
    return "next: give the size with --size WxH (--probe " + fileWord +
           " --size WxH holds one against the picture), or put it in the file's name, as clip_1920x1080.zarvo";
}

// The magic a container or stream begins with, and what reads it.
struct KnownFormat {
    const char* magic;
    // The length is held apart because a magic may contain zero bytes, at which a C string
    // comparison would stop.
    size_t at, bytes;
    const char* name;
};
// Tried in order, and the first match decides. `at` is 4 for ftyp because an MP4 file opens with
// the four-byte size of its first box.
const KnownFormat kKnownFormats[] = {
    {"YUV4MPEG2 ", 0, 10, "a YUV4MPEG2 stream"},
    {"ftyp", 4, 4, "an MP4 or QuickTime file"},
    {"\x1a\x45\xdf\xa3", 0, 4, "a Matroska or WebM file"},
    {"RIFF", 0, 4, "a RIFF (AVI or WAV) file"},
    {"\x00\x00\x01\xba", 0, 4, "an MPEG program stream"},
    {"FLV", 0, 3, "an FLV file"},
    {"OggS", 0, 4, "an Ogg file"},
};

}  // namespace

std::vector<std::string> KnownFormatLines(const std::string& head, const std::string& fileWord,
                                          const std::string& systemWord) {
    for (const KnownFormat& f : kKnownFormats) {
        // The length test comes first so that memcmp stays inside `head`: ftyp needs 8 bytes, and
        // a shorter head passes on to the next entry.
        if (head.size() < f.at + f.bytes || std::memcmp(head.data() + f.at, f.magic, f.bytes) != 0) continue;
        // The YUV4MPEG2 entry is told by its shape, the one magic of 10 bytes at offset 0. Another
        // entry of that shape would get the same zarvo-host advice.
        const bool y4m = f.at == 0 && f.bytes == 10;
        return {fileWord + ": " + f.name + ", which says its own size: no raw frames to probe",
                y4m ? "zarvo-host --input " + fileWord + " OUTPUT reads it; ffprobe " + systemWord + " tells its size"
                    : "ffprobe " + systemWord + " tells its size"};
    }
    return {};
}

ProbeAnswer DescribeProbe(const SizeProbe& probe, const HostOptions& options, const std::string& fileWord,
                          const std::string& systemWord) {
    ProbeAnswer answer;
    switch (probe.verdict) {
    // This verdict needs at least one candidate, the chosen size first: front() of an empty vector
    // is undefined.
    case SizeProbe::Verdict::Sure: SayReadBack(answer, fileWord, systemWord, probe.candidates.front()); break;
    case SizeProbe::Verdict::CannotTell:
        answer.lines.push_back(fileWord + ": cannot tell the size; the candidates, most likely first: " +
                               CandidatesText(probe.candidates, 10));
        answer.lines.push_back(NextStep(fileWord));
        break;
    case SizeProbe::Verdict::NoSizeFits: {
        std::string over;
        for (size_t i = 0; i < probe.nearest.size(); ++i) {
            const SizeLeavingOver& s = probe.nearest[i];
            over += (i == 0 ? "" : ", ") + SizeText(s.size.width, s.size.height) + " (" + FramesText(s.size.frames) +
                    " and " + std::to_string(s.leftOver) + " bytes over)";
        }
        // With no nearest sizes to list, the line gives the file's shortness as the reason
        // instead.
        answer.lines.push_back(over.empty() ? fileWord + ": no frame size fits its length; it is shorter than one "
                                                         "frame of any common size"
                                            : fileWord + ": no frame size fits its length; left over at the nearest: " +
                                                  over);
        break;
    }
    case SizeProbe::Verdict::Empty: answer.lines.push_back(fileWord + ": empty: the file holds no bytes at all"); break;
    case SizeProbe::Verdict::Unreadable: answer.lines.push_back(fileWord + ": cannot be read"); break;
    }
    if (!probe.nameNote.empty()) answer.lines.push_back("note: " + probe.nameNote);
    SayWhy(answer, options, probe.why);
    // What it cost: the read budget holds whatever the file's length.
    if (options.verbose && probe.bytesRead > 0) {
        answer.lines.push_back("read: " + std::to_string(probe.bytesRead) + " of the file's " +
                               std::to_string(probe.length) + " bytes");
    }
    return answer;
}

ProbeAnswer DescribeCheck(const SizeCheck& check, const HostOptions& options, const std::string& fileWord,
                          const std::string& systemWord) {
    ProbeAnswer answer;
    const std::string given = SizeText(check.size.width, check.size.height);
    switch (check.verdict) {
    case SizeCheck::Verdict::BorneOut:
        SayReadBack(answer, fileWord, systemWord, check.size);
        SayWhy(answer, options, check.why);
        break;
    case SizeCheck::Verdict::Refuted:
        // The reason is part of the message here, with or without --verbose. A `meant` width of 0
        // stands for no other size to suggest.
        answer.lines.push_back(fileWord + ": not " + given + ": " + check.why +
                               (check.meant.width > 0
                                    ? "; did you mean " + SizeText(check.meant.width, check.meant.height) + "?"
                                    : ""));
        break;
    case SizeCheck::Verdict::Unproven:
        answer.lines.push_back(fileWord + ": " + given + " fits its length (" + FramesText(check.size.frames) +
                               "), but " + check.why);
        break;
    case SizeCheck::Verdict::LengthRefutes:
        // The frame count and the remainder both come from `leftOver`: a 16x16 yuv420p frame takes
        // 384 bytes, so a file of 1000 bytes holds 2 frames and 232 bytes over.
        answer.lines.push_back(fileWord + ": not " + given + ": " + given + " (" +
                               FramesText(check.leftOver.size.frames) + " and " +
                               std::to_string(check.leftOver.leftOver) + " bytes over)");
        break;
    case SizeCheck::Verdict::Empty: answer.lines.push_back(fileWord + ": empty: the file holds no bytes at all"); break;
    case SizeCheck::Verdict::Unreadable: answer.lines.push_back(fileWord + ": cannot be read"); break;
    }
    return answer;
}
