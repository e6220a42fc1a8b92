#include "tools/zarvo-host/commands/next_commands.h"

#include "tools/zarvo-host/cli/frame_size.h"
#include "tools/zarvo-host/win32/full_path.h"
#include "tools/zarvo-host/win32/wide_text.h"
#include "tools/zarvo-host/win32/what_opens.h"
#include "tools/zarvo-host/win32/wine_bridge.h"

Shell UserShell() { return UnderWine() ? Shell::Posix : Shell::Cmd; }

namespace {

std::string SystemName(const std::wstring& name) {
    const std::string unixName = UnixPathOf(name);
    const std::wstring full = FullPathOf(name);
    return !unixName.empty() ? unixName : Utf8FromWide(full.empty() ? name : full);
}

}  // namespace

std::string SystemNameWord(const std::wstring& name) { return CommandWord(SystemName(name), UserShell()); }

namespace {

// zarvo-host itself, by the path it runs from: the plug-in beside it is the
// one the user's command loaded.
std::string ProgramWords() {
    const std::string program = SystemName(ProgramPath());
    return UnderWine() ? "wine " + CommandWord(program, Shell::Posix) : ProgramWord(program, Shell::Cmd);
}

// ffmpeg's head of a pipe that makes a stream zarvo-host reads of --input.
std::string FfmpegHead(const HostOptions& options, const std::string& inputArgs) {
    const std::string clip = options.input == "-" ? "your-clip" : SystemNameWord(WideFromUtf8(options.input));
    return "ffmpeg -i " + clip + " " + inputArgs + " - | ";
}

// The options with --input "-" where ffmpeg feeds it: its YUV4MPEG2 stream
// says its size, its rate and its format, so none of those goes with it.
HostOptions FedByFfmpeg(HostOptions options) {
    options.input = "-";
    options.inputFormat.clear();
    options.sizeGiven = false;
    options.rateGiven = false;
    return options;
}

}  // namespace

std::string ReadBackLine(const ExportJob& job) {
    const OutputStream& stream = job.shape.stream;
    if (!job.output.fifoPath.empty()) {
        return SizeText(stream.width, stream.height) + " yuv420p " + RateText(stream) +
               ": the FIFO's reader took the frames; none are left in it to read back";
    }
    if (job.options.output == "-" || job.output.discard) return "";
    return job.shape.writer->readBack(stream, SystemNameWord(WideFromUtf8(job.options.output)));
}

std::string ContainerPipe(const ExportJob& job, const std::string& inputArgs) {
    const HostOptions options = inputArgs.empty() ? job.options : FedByFfmpeg(job.options);
    const std::string frames = OptionWords(options, UserShell(), false);
    return (inputArgs.empty() ? "" : FfmpegHead(job.options, inputArgs)) + ProgramWords() + " " + frames +
           (frames.empty() ? "" : " ") + "--y4m - | ffmpeg -f yuv4mpegpipe -i - " +
           CommandWord(Utf8FromWide(job.output.opened), UserShell());
}

std::string InputPipe(const ExportJob& job, const std::string& inputArgs) {
    return FfmpegHead(job.options, inputArgs) + ProgramWords() + " " +
           OptionWords(FedByFfmpeg(job.options), UserShell(), true) + " " + OutputWords(job.options.output, UserShell());
}
