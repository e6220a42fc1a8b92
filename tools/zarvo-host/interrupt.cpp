#include "tools/zarvo-host/interrupt.h"

#include <windows.h>

#include <cstdio>

namespace {

// What the export's thread is doing. Only the one that moves the phase
// from WaitingForInput to Quitting ends the program from there, so that a
// read that completes meanwhile cannot start a write that gets cut.
enum Phase : LONG { NotExporting, InPlugin, WaitingForInput, Writing, Quitting };

volatile LONG phase = NotExporting;
volatile LONG interrupts = 0;
void (*printSummary)() = nullptr;

[[noreturn]] void QuitNow(const char* line) {
    std::fputs(line, stderr);
    std::fflush(stderr);
    // Every file stays as it stands. TerminateProcess, not ExitProcess: on
    // the way out ExitProcess has the C runtime flush every open stream, and
    // a stream stuck on a write that does not end would hold it there.
    TerminateProcess(GetCurrentProcess(), kExitInterrupted);
    for (;;) Sleep(INFINITE);
}

// The export's thread is blocked on its input: end with the summary.
void QuitIfWaitingForInput() {
    if (InterlockedCompareExchange(&phase, Quitting, WaitingForInput) != WaitingForInput) return;
    std::fputs("\n", stderr);
    if (printSummary != nullptr) printSummary();
    QuitNow("");
}

BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    const LONG count = InterlockedIncrement(&interrupts);
    if (count > 1 || phase == NotExporting) QuitNow("\ninterrupted\n");
    // The plug-in hears the interrupt at its next abortRequested. Watch for
    // half a second whether it gets there, or zarvo-host's input or the
    // plug-in's write holds the export instead.
    for (int i = 0; i < 25 && phase != NotExporting; ++i) {
        QuitIfWaitingForInput();
        Sleep(20);
    }
    if (phase == Writing) {
        std::fputs("\ninterrupted: waiting for the current write; press Ctrl-C again to quit now\n", stderr);
        std::fflush(stderr);
    }
    return TRUE;
}

}  // namespace

void InstallInterruptHandler() { SetConsoleCtrlHandler(OnConsoleControl, TRUE); }

void BeginExport(void (*summary)()) {
    printSummary = summary;
    InterlockedExchange(&phase, InPlugin);
}

void EndExport() { InterlockedExchange(&phase, NotExporting); }

bool Interrupted() { return interrupts != 0; }

void BeginInputWait() {
    InterlockedExchange(&phase, WaitingForInput);
    // An interrupt whose handler has stopped watching ends the wait too.
    if (Interrupted()) QuitIfWaitingForInput();
}

void EndInputWait() {
    // Lost to the handler: the program is ending, and nothing more may be
    // written.
    if (InterlockedCompareExchange(&phase, InPlugin, WaitingForInput) != WaitingForInput) {
        for (;;) Sleep(INFINITE);
    }
}

void BeginWrite() { InterlockedExchange(&phase, Writing); }
void EndWrite() { InterlockedExchange(&phase, InPlugin); }
