// Ctrl-C and Ctrl-Break, as far as the whole program is concerned: how many
// came, a wait for one, and the way out that leaves every file as it
// stands. What an interrupt does to an export is the export session's.
#ifndef ZARVO_TOOLS_ZARVO_HOST_WIN32_INTERRUPT_H
#define ZARVO_TOOLS_ZARVO_HOST_WIN32_INTERRUPT_H

#include <windows.h>

#include "tools/zarvo-host/cli/exit_status.h"

// Counts one; how many have come, this one included.
LONG CountInterrupt();
bool Interrupted();
// Waits at most `milliseconds` for an interrupt; whether one came. A reader
// that goes away is often ended by the same Ctrl-C, a moment before this
// program hears it.
bool AwaitInterrupt(DWORD milliseconds);

// Ends the program at once with `status`. TerminateProcess, not
// ExitProcess: on the way out ExitProcess has the C runtime flush every open
// stream, and a stream stuck on a write that does not end would hold it
// there.
[[noreturn]] void QuitNow(int status);

#endif
