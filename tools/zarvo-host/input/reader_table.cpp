/*
 * Picks the reader for an input by trying a fixed table in order and returns the frame source that
 * the first matching reader opens. The opening bytes are read once, ahead of the probes, and
 * travel with the stream, so that a pipe, which cannot be rewound, loses nothing. A separate step
 * wraps a source whose sides the plug-in cannot take as they are.
 */
#include "tools/zarvo-host/input/reader_table.h"

#include <algorithm>
#include <exception>

#include "convert/frame_converters.h"
#include "tools/zarvo-host/cli/command_word.h"
#include "tools/zarvo-host/cli/frame_size.h"
#include "tools/zarvo-host/input/padded_frames.h"

extern const ReaderEntry kPatternReader;
extern const ReaderEntry kY4mReader;

namespace {

const ReaderEntry* const kReaders[] = {&kPatternReader, &kY4mReader};

// The first bytes of the stream, enough for every probe.
std::string ReadHead(FILE* stream) {
    size_t longest = 0;
    for (const ReaderEntry* reader : kReaders) longest = std::max(longest, reader->probeBytes);
    std::string head(longest, '\0');
    // A short input gives fewer bytes than asked; the resize drops the unused zeros, so probes see
    // only what was read.
    head.resize(std::fread(&head[0], 1, longest, stream));
    return head;
}

std::string NoReaderFor(const std::string& input) {
    std::string known;
    for (const ReaderEntry* reader : kReaders) {
        // A reader without a sign cannot be missed in a stream, so the message leaves it out.
        if (reader->sign == nullptr) continue;
        known += std::string(known.empty() ? "" : " or ") + reader->name + " stream (no " + reader->sign + ")";
    }
    const std::string from = input == "-" ? "your clip" : CommandWord(input);
    return "not a " + known + "; ffmpeg makes one from any clip: ffmpeg -i " + from +
           " -f yuv4mpegpipe - | zarvo-host --input - ...";
}

}  // namespace

std::string NoMemoryForFrame(int32_t width, int32_t height) {
    return "not enough memory for a " + SizeText(width, height) + " frame (" +
           std::to_string(PackedFrameBytes(width, height)) + " bytes)";
}

std::unique_ptr<FrameSource> OpenFrameSource(const HostOptions& options, FILE* stream, int64_t streamBytes,
                                             std::string& error) {
    SourceInput input{options, stream, streamBytes, ""};
    if (stream != nullptr) input.head = ReadHead(stream);
    for (const ReaderEntry* reader : kReaders) {
        // The first match is final: when its open fails, its error stands and no later reader is
        // tried.
        if (reader->probe(input)) return reader->open(input, error);
    }
    error = NoReaderFor(options.input);
    return nullptr;
}

std::unique_ptr<FrameSource> PadForPlugin(std::unique_ptr<FrameSource> source, std::string& error) {
    if (source->width() % 16 == 0 && source->height() % 16 == 0) return source;
    // Taken before the move, since the catch below can no longer ask `source`.
    const int32_t width = source->width(), height = source->height();
    try {
        return std::make_unique<PaddedFrames>(std::move(source));
    } catch (const std::exception&) {  // bad_alloc, or length_error past what a vector holds
        error = NoMemoryForFrame(PaddedSide(width), PaddedSide(height)) + " to pad " + SizeText(width, height) + " into";
        return nullptr;
    }
}
