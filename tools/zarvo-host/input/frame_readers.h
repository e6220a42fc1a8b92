// The table of input formats, and the one place that opens a source and
// pads it for the plug-in.
#ifndef ZARVO_TOOLS_ZARVO_HOST_INPUT_FRAME_READERS_H
#define ZARVO_TOOLS_ZARVO_HOST_INPUT_FRAME_READERS_H

#include "tools/zarvo-host/input/frame_reader.h"

// The pattern without a stream, else the reader whose magic starts it.
// nullptr, with the reason.
std::unique_ptr<FrameSource> OpenFrameSource(const HostOptions& options, FILE* stream, int64_t streamBytes,
                                             std::string& error);

// `source` padded to multiples of 16 (its sides are even); as it is when
// they are multiples already. nullptr, with the reason, when there is no
// memory for a padded frame.
std::unique_ptr<FrameSource> PadForPlugin(std::unique_ptr<FrameSource> source, std::string& error);

// "not enough memory for a 1920x1088 frame (4177920 bytes)"
std::string NoMemoryForFrame(int32_t width, int32_t height);

#endif
