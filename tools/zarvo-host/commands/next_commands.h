// The commands zarvo-host prints for the user to run next, each built from
// the job itself, so that running one does what the user's own command
// would have done: in the words of the user's shell (a POSIX shell under
// Wine, cmd on Windows), naming files as that system spells them.
#ifndef ZARVO_TOOLS_ZARVO_HOST_COMMANDS_NEXT_COMMANDS_H
#define ZARVO_TOOLS_ZARVO_HOST_COMMANDS_NEXT_COMMANDS_H

#include <string>

#include "tools/zarvo-host/cli/command_word.h"
#include "tools/zarvo-host/session/export_job.h"

// The shell whose words the printed commands are in.
Shell UserShell();

// `name`, a file's name as given, as one word naming the file the system
// really opens: its Unix path under Wine (letter case as on disk, links as
// given, never Z:\), its full path on Windows.
std::string SystemNameWord(const std::wstring& name);

// The size, the rate and the command that reads OUTPUT back, once it is
// written; "" where nothing can be read back.
std::string ReadBackLine(const ExportJob& job);

// For an OUTPUT named for a container or a coded stream (`format`, "MP4"):
// the pipe that makes that file, from the same frames. `inputArgs`: the
// ffmpeg options that make a stream zarvo-host reads of --input, where it
// reads none ("-f yuv4mpegpipe"); "" when it reads --input as it is.
std::string ContainerPipe(const ExportJob& job, const std::string& inputArgs);

// For an input zarvo-host cannot read as it is: the same command with
// ffmpeg making of it a stream that it reads (`inputArgs`, as above).
std::string InputPipe(const ExportJob& job, const std::string& inputArgs);

#endif
