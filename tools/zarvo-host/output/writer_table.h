// The table of output formats, and the lookups that pick OUTPUT's.
#ifndef ZARVO_TOOLS_ZARVO_HOST_OUTPUT_WRITER_TABLE_H
#define ZARVO_TOOLS_ZARVO_HOST_OUTPUT_WRITER_TABLE_H

#include <string>

#include "tools/zarvo-host/output/frame_writer.h"

// The writer --format calls `name`; nullptr for a name of none.
const WriterEntry* WriterNamed(const std::string& name);

// The writer whose extension ends `openedName`, the name the system will
// really create or open; nullptr when no writer's does.
const WriterEntry* WriterForExtension(const std::wstring& openedName);

// What every other name holds: raw planar 4:2:0.
const WriterEntry* DefaultWriter();

// "raw, y4m or framemd5", for the refusal of an unknown name.
std::string WriterNames();

// One line a writer for --help: its name, what it writes, its extensions.
std::string WritersHelp();

// What `openedName`'s extension says OUTPUT is when it is a container or a
// coded stream that no writer makes ("MP4", "H.264"); nullptr otherwise.
const char* FormatNotWritten(const std::wstring& openedName);

#endif
