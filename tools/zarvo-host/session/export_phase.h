// What the export's thread is doing, as one word changed by compare and
// swap, and what an interrupt does in each phase. The first Ctrl-C asks the
// plug-in to stop (through abortRequested), so that it closes its file after
// a whole frame, except where nothing would hear that ask:
//  - zarvo-host waiting on its input, or on a FIFO's reader: every frame
//    handed to the plug-in is written by then, so the program ends at once,
//    with the summary;
//  - the plug-in blocked in a write: zarvo-host says so, and a second
//    interrupt ends the program at once, the file as it stands.
#ifndef ZARVO_TOOLS_HOST_SESSION_EXPORT_PHASE_H
#define ZARVO_TOOLS_HOST_SESSION_EXPORT_PHASE_H

#include <windows.h>

class ExportSession;

class ExportPhase {
public:
    explicit ExportPhase(ExportSession& session) : session_(session) {}

    void Begin();
    void End();
    bool Running() const;

    // Around a wait on the input or on a FIFO's reader, and around a write
    // of the plug-in's output, all on the export's thread.
    void BeginWait();
    void EndWait();
    void BeginWrite();
    void EndWrite();

    // On the console handler's thread: the interrupt numbered `count`.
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

    ExportSession& session_;
    volatile LONG phase_ = Idle;
};

#endif
