#include "tools/zarvo-host/session/export_phase.h"

#include "tools/zarvo-host/cli/exit_status.h"
#include "tools/zarvo-host/win32/interrupt.h"

ExportPhase::ExportPhase(std::function<int()> report, StatusLines& lines, QuitCall quit)
    : report_(std::move(report)), lines_(lines), quit_(quit) {}

void ExportPhase::Begin() { InterlockedExchange(&phase_, InPlugin); }
void ExportPhase::End() { InterlockedCompareExchange(&phase_, Done, InPlugin); }
bool ExportPhase::Running() const { return phase_ != Idle && phase_ != Done; }

void ExportPhase::QuitIfWaiting() {
    if (InterlockedCompareExchange(&phase_, Quitting, Waiting) != Waiting) return;
    report_();
    quit_(kExitInterrupted);
}

void ExportPhase::BeginWait() {
    InterlockedExchange(&phase_, Waiting);
    // An interrupt whose handler has stopped watching ends the wait too.
    if (Interrupted()) QuitIfWaiting();
}

void ExportPhase::EndWait() {
    // Lost to the handler: the program is ending, and nothing more may be
    // written.
    if (InterlockedCompareExchange(&phase_, InPlugin, Waiting) != Waiting) {
        for (;;) Sleep(INFINITE);
    }
}

void ExportPhase::BeginWrite() { InterlockedExchange(&phase_, Writing); }
void ExportPhase::EndWrite() { InterlockedCompareExchange(&phase_, InPlugin, Writing); }

void ExportPhase::Interrupt(LONG count) {
    if (count > 1) {
        lines_.Line("interrupted");
        quit_(kExitInterrupted);
        return;
    }
    // The plug-in hears the interrupt at its next abortRequested. Watch for
    // half a second whether it gets there, or zarvo-host's input or the
    // plug-in's write holds the export instead.
    for (int i = 0; i < 25 && Running(); ++i) {
        QuitIfWaiting();
        Sleep(20);
    }
    if (phase_ == Writing) {
        lines_.Line("interrupted: waiting for the current write; press Ctrl-C again to quit now");
    }
}

bool ExportPhase::TakeForFault() {
    for (;;) {
        const LONG now = phase_;
        if (now == Idle || now == Done || now == Quitting) return false;
        if (InterlockedCompareExchange(&phase_, Quitting, now) == now) return true;
    }
}
