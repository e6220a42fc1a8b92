// The table of input formats, and the one place that opens a source and
// pads it for the plug-in.
#ifndef ZARVO_TOOLS_ZARVO_HOST_INPUT_INPUT_FORMAT_TABLE_H
#define ZARVO_TOOLS_ZARVO_HOST_INPUT_INPUT_FORMAT_TABLE_H

#include "tools/zarvo-host/input/input_format.h"

// The source of the first reader whose probe takes the input: the pattern
// without --input, a stream by its first bytes. nullptr, with the reason.
// `ffmpegArgs`, where the input is one ffmpeg can make a readable stream of:
// the options that do ("-f yuv4mpegpipe"); the error then ends where a
// command that does it can follow.
std::unique_ptr<FrameSource> OpenFrameSource(const HostOptions& options, FILE* stream, int64_t streamBytes,
                                             std::string& error, std::string* ffmpegArgs = nullptr);

// One line an input format for --help: the name --input-format takes, what
// it reads.
std::string InputFormatsHelp();

// `source` padded to multiples of 16 (its sides are even); as it is when
// they are multiples already. nullptr, with the reason, when there is no
// memory for a padded frame.
std::unique_ptr<FrameSource> PadForPlugin(std::unique_ptr<FrameSource> source, std::string& error);

// "not enough memory for a 1920x1088 frame (4177920 bytes)"
std::string NoMemoryForFrame(int32_t width, int32_t height);

#endif
