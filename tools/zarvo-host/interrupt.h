// Ctrl-C and Ctrl-Break. Before and after the export an interrupt ends the
// program at once. During the export the first asks the plug-in to stop
// (through abortRequested), so that it closes its file after a whole frame;
// a plug-in blocked in a write cannot hear it, and a second ends the program
// at once. Exit status 130 either way.
#ifndef ZARVO_TOOLS_HOST_INTERRUPT_H
#define ZARVO_TOOLS_HOST_INTERRUPT_H

constexpr int kExitInterrupted = 130;

// First thing in main: an interrupt must never go unanswered.
void InstallInterruptHandler();

void BeginExport();
void EndExport();

// A Ctrl-C came during the export.
bool Interrupted();

// abortRequested calls this: the plug-in is between frames and listening.
void NoteAbortCheck();

#endif
