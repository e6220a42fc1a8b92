// The table of output formats, and the one lookup that picks OUTPUT's.
#ifndef ZARVO_TOOLS_ZARVO_HOST_OUTPUT_FRAME_WRITERS_H
#define ZARVO_TOOLS_ZARVO_HOST_OUTPUT_FRAME_WRITERS_H

#include <string>

#include "tools/zarvo-host/output/frame_writer.h"

// The writer named outright (`named`, as --y4m names "y4m"), else the one
// whose extension ends `openedName`, the name the system will really create
// or open; raw planar 4:2:0 for every other name. nullptr for an unknown
// `named`.
const WriterEntry* FindWriter(const std::string& named, const std::wstring& openedName);

// What `openedName`'s extension says OUTPUT is when it is a container or a
// coded stream that no writer makes ("MP4", "H.264"); nullptr otherwise.
const char* FormatNotWritten(const std::wstring& openedName);

#endif
