// What the export's thread is doing, as one word changed by compare and
// swap, and what an interrupt does in each phase.
#ifndef ZARVO_TOOLS_ZARVO_HOST_SESSION_EXPORT_PHASE_H
#define ZARVO_TOOLS_ZARVO_HOST_SESSION_EXPORT_PHASE_H

#include <windows.h>

#include <functional>

#include "tools/zarvo-host/cli/status_lines.h"

class ExportPhase {
public:
    // `report` gives the closing lines and the exit status; `quit` ends the
    // program with a status (QuitNow; a test's own to see it).
    using QuitCall = void (*)(int status);
    ExportPhase(std::function<int()> report, StatusLines& lines, QuitCall quit);

    void Begin();
    void End();
    bool Running() const;

    // Around a wait on the input or on a FIFO's reader, and around a write
    // of the plug-in's output, all on the export's thread.
    void BeginWait();
    void EndWait();
    void BeginWrite();
    void EndWrite();

    // On the console handler's thread: the interrupt numbered `count`. The
    // first asks the plug-in to stop; while zarvo-host waits on its input or
    // a FIFO's reader, every frame handed over is written already, so it
    // ends the program at once, with the summary. A second ends it at once.
    void Interrupt(LONG count);
    // On a thread that faulted: whether this call is the one that ends the
    // program (a fault while the export was not running is not the export's).
    bool TakeForFault();

private:
    // Only the one that moves the phase from Waiting to Quitting ends the
    // program from there, so that a read that completes meanwhile cannot
    // start a write that gets cut.
    enum Phase : LONG { Idle, InPlugin, Waiting, Writing, Quitting, Done };
    void QuitIfWaiting();

    std::function<int()> report_;
    StatusLines& lines_;
    QuitCall quit_;
    volatile LONG phase_ = Idle;
};

#endif
