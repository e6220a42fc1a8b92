/*
 * Turns the command line's input into an open frame source by walking a fixed table of formats in
 * order. The stream's first bytes are read once and passed to the entry that opens it, since a
 * pipe cannot give them twice. The table also supplies the help lines and the refusal text.
 * Padding is a separate step on a source already open.
 */
#include "tools/zarvo-host/input/input_format_table.h"

#include <algorithm>
#include <exception>

#include "convert/frame_converters.h"
#include "tools/zarvo-host/cli/frame_size.h"
#include "tools/zarvo-host/input/padded_frames.h"

extern const InputFormatEntry kPatternInput;
extern const InputFormatEntry kRawInput;
extern const InputFormatEntry kY4mInput;

namespace {

// A name ending in .zarvo is raw frames, whatever its first bytes are.
const InputFormatEntry* const kInputFormats[] = {&kPatternInput, &kRawInput, &kY4mInput};

// The first bytes of the stream, enough for every probe.
std::string ReadHead(FILE* stream) {
    // The largest probeBytes sets the read for the whole table. Were they all 0, head would come
    // back empty and OpenFrameSource would report an empty stream.
    size_t longest = 0;
    for (const InputFormatEntry* entry : kInputFormats) longest = std::max(longest, entry->probeBytes);
    std::string head(longest, '\0');
    // A stream shorter than that shrinks head, so that probes do not take the zero fill for input.
    head.resize(std::fread(&head[0], 1, longest, stream));
    return head;
}

std::string NoReaderFor() {
    std::string known;
    for (const InputFormatEntry* entry : kInputFormats) {
        if (entry->sign == nullptr) continue;
        known += std::string(known.empty() ? "" : " or ") + entry->name + " stream (no " + entry->sign + ")";
    }
    return "not a " + known + "; ffmpeg makes one from any clip";
}

}  // namespace

std::string NoMemoryForFrame(int32_t width, int32_t height) {
    return "not enough memory for a " + SizeText(width, height) + " frame (" +
           std::to_string(PackedFrameBytes(width, height)) + " bytes)";
}

std::string InputFormatsHelp() {
    std::string lines;
    for (const InputFormatEntry* entry : kInputFormats) {
        if (entry->format == nullptr) continue;
        const std::string name = entry->format;
        // Help text starts in one column: "raw" gets 13 spaces, a name of 16 letters or more gets
        // one.
        lines += "  " + name + std::string(name.size() < 16 ? 16 - name.size() : 1, ' ') + entry->help + "\n";
    }
    return lines;
}

std::unique_ptr<FrameSource> OpenFrameSource(const HostOptions& options, FILE* stream, int64_t streamBytes,
                                             std::string& error, std::string* ffmpegArgs) {
    SourceInput input{options, stream, streamBytes, "", ffmpegArgs};
    if (stream != nullptr) input.head = ReadHead(stream);
    if (stream != nullptr && input.head.empty()) {
        // Most often ffmpeg refused the clip's layout for yuv4mpegpipe.
        error = options.input == "-"
                    ? "empty: the program before the pipe wrote nothing (ffmpeg's yuv4mpegpipe takes 8-bit 4:2:0 "
                      "and 4:2:2 only: for a 10-bit or 4:4:4 clip, add -pix_fmt yuv420p after -i clip)"
                    : "empty: the file holds no bytes at all";
        return nullptr;
    }
    for (const InputFormatEntry* entry : kInputFormats) {
        // A named format skips the probes, and a name no entry has falls through to the refusal
        // below. Without a stream the name is ignored, so the pattern can still be chosen.
        if (!options.inputFormat.empty() && stream != nullptr) {
            if (entry->format != nullptr && options.inputFormat == entry->format) return entry->open(input, error);
        } else if (entry->probe(input)) {
            return entry->open(input, error);
        }
    }
    error = NoReaderFor();
    if (ffmpegArgs != nullptr) *ffmpegArgs = "-f yuv4mpegpipe";
    return nullptr;
}

std::unique_ptr<FrameSource> PadForPlugin(std::unique_ptr<FrameSource> source, std::string& error) {
    if (source->width() % 16 == 0 && source->height() % 16 == 0) return source;
    // Copied before the move: when the constructor throws, source has already been emptied and
    // could not be asked for the message.
    const int32_t width = source->width(), height = source->height();
    try {
        return std::make_unique<PaddedFrames>(std::move(source));
    } catch (const std::exception&) {  // bad_alloc, or length_error past what a vector holds
        error = NoMemoryForFrame(PaddedSide(width), PaddedSide(height)) + " to pad " + SizeText(width, height) + " into";
        return nullptr;
    }
}
