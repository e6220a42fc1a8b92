#include "tools/zarvo-host/commands/probe_command.h"

#include <algorithm>

#include "tools/zarvo-host/cli/exit_status.h"
#include "tools/zarvo-host/cli/raw_names.h"
#include "tools/zarvo-host/cli/status_lines.h"
#include "tools/zarvo-host/probe/file_byte_windows.h"
#include "tools/zarvo-host/probe/probe_answer.h"
#include "tools/zarvo-host/commands/next_commands.h"
#include "tools/zarvo-host/win32/console_text.h"
#include "tools/zarvo-host/win32/input_file.h"
#include "tools/zarvo-host/win32/what_opens.h"
#include "tools/zarvo-host/win32/wide_text.h"

namespace {

// What FILE is when it is no file: the probe reads by position, and a pipe
// or a device would keep it waiting for bytes that may never come.
const char* NotAFile(TargetKind kind) {
    switch (kind) {
    case TargetKind::Fifo: return "a named pipe";
    case TargetKind::Terminal: return "a terminal";
    case TargetKind::Discard:
    case TargetKind::Device:
    case TargetKind::WindowsDevice: return "a device";
    case TargetKind::Descriptor: return "a standard stream";
    case TargetKind::Socket: return "a socket";
    default: return nullptr;
    }
}

}  // namespace

int RunProbe(const HostOptions& options) {
    const char* notAFile = options.probe == "-" ? "standard input" : NotAFile(WhatNameOpens(WideFromUtf8(options.probe)).kind);
    if (notAFile != nullptr) {
        // A name that does not say raw frames is read as YUV4MPEG2 unless
        // told otherwise.
        const std::string format = NamesRawFrames(options.probe) ? "" : " --input-format raw";
        StandardErrorLines().Say("--probe " + options.probe + ": " + notAFile +
                                 ", not a file: the probe reads a file by position; give the size with --input " +
                                 CommandWord(options.probe, UserShell()) + format + " --size WxH instead");
        return kExitFailure;
    }
    std::string error;
    int64_t bytes = -1;
    FILE* stream = OpenInputFile(options.probe, bytes, error);
    if (stream == nullptr) {
        StandardErrorLines().Say(error);
        return kExitFailure;
    }
    if (bytes < 0) {
        std::fclose(stream);
        StandardErrorLines().Say("--probe " + options.probe + ": not a file: the probe reads a file by position");
        return kExitFailure;
    }
    const std::string fileWord = CommandWord(options.probe, UserShell());
    const std::string systemWord = SystemNameWord(WideFromUtf8(options.probe));
    FileByteWindows file(stream, bytes);
    std::string head(static_cast<size_t>(std::min<int64_t>(bytes, 16)), '\0');
    if (!head.empty() && !file.ReadAt(0, reinterpret_cast<uint8_t*>(&head[0]), head.size())) head.clear();
    std::vector<std::string> lines = KnownFormatLines(head, fileWord, systemWord);
    int status = kExitFailure;
    if (lines.empty()) {
        const ProbeAnswer answer =
            options.sizeGiven
                ? DescribeCheck(CheckFrameSize(file, options.width, options.height), options, fileWord, systemWord)
                : DescribeProbe(ProbeFrameSize(file, options.probe), options, fileWord, systemWord);
        lines = answer.lines;
        status = answer.status;
    }
    std::fclose(stream);
    for (const std::string& line : lines) StandardOutputText().Write(line + "\n");
    return status;
}
