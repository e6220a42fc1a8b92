// Ctrl-C and Ctrl-Break. Before and after the export an interrupt ends the
// program at once. During the export the first one asks the plug-in to stop
// (through abortRequested), so that it closes its file after a whole frame,
// except where nothing would hear that ask:
//  - zarvo-host waiting on its input: every frame handed to the plug-in is
//    written by then, so the program ends at once, with the summary;
//  - the plug-in blocked in a write: zarvo-host says so, and a second
//    interrupt ends the program at once, the file as it stands.
// Exit status 130 always.
#ifndef ZARVO_TOOLS_HOST_INTERRUPT_H
#define ZARVO_TOOLS_HOST_INTERRUPT_H

#include "tools/zarvo-host/exit_status.h"

// First thing in main: an interrupt must never go unanswered.
void InstallInterruptHandler();

// Around the export. `summary` prints the closing lines when an interrupt
// ends the program while it waits on its input.
void BeginExport(void (*summary)());
void EndExport();

// A Ctrl-C came during the export.
bool Interrupted();

// Around a read of the input that may wait, and around a write of the
// plug-in's output, both on the export's thread.
void BeginInputWait();
void EndInputWait();
void BeginWrite();
void EndWrite();

#endif
