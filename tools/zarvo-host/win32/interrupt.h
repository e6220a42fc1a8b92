// Ctrl-C and Ctrl-Break, and a plug-in that crashes. Before the export an
// interrupt ends the program at once. During the export the first one asks
// the plug-in to stop (through abortRequested), so that it closes its file
// after a whole frame, except where nothing would hear that ask:
//  - zarvo-host waiting on its input, or on a FIFO's reader: every frame
//    handed to the plug-in is written by then, so the program ends at once,
//    with the summary;
//  - the plug-in blocked in a write: zarvo-host says so, and a second
//    interrupt ends the program at once, the file as it stands.
// After the export the summary is the one that is printed, and the status
// is 130 whenever an interrupt came. A fault inside the export ends the
// program with the summary and a line that names the fault, status 1.
#ifndef ZARVO_TOOLS_HOST_INTERRUPT_H
#define ZARVO_TOOLS_HOST_INTERRUPT_H

#include <windows.h>

#include "tools/zarvo-host/cli/exit_status.h"

// First thing in main: an interrupt must never go unanswered.
void InstallInterruptHandler();

// Around the export. `summary` prints the closing lines when an interrupt
// ends the program while it waits; `crashed` prints them for a fault and
// returns the exit status.
void BeginExport(void (*summary)(), int (*crashed)(const EXCEPTION_RECORD& fault));
void EndExport();

// A Ctrl-C came during or after the export.
bool Interrupted();
// Waits at most `milliseconds` for an interrupt; whether one came. A reader
// that goes away is often ended by the same Ctrl-C, a moment before this
// program hears it.
bool AwaitInterrupt(DWORD milliseconds);

// Around a wait on the input, or on a FIFO's reader, and around a write of
// the plug-in's output, all on the export's thread.
void BeginInputWait();
void EndInputWait();
void BeginWrite();
void EndWrite();

#endif
