#include "tools/zarvo-host/interrupt.h"

#include <windows.h>

#include <cstdio>

namespace {

volatile LONG interrupts = 0;
volatile LONG exporting = 0;
volatile LONG abortChecks = 0;

void QuitNow() {
    std::fputs("\ninterrupted\n", stderr);
    std::fflush(stderr);
    // Every file stays as it stands; the plug-in's last frame may be cut.
    // TerminateProcess, not ExitProcess: on the way out ExitProcess has the C
    // runtime flush every open stream, and the plug-in's stream is the one
    // stuck on a write that does not end.
    TerminateProcess(GetCurrentProcess(), kExitInterrupted);
}

BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    const LONG count = InterlockedIncrement(&interrupts);
    if (count > 1 || exporting == 0) QuitNow();
    // Give the plug-in a moment to reach its next abort check; one that
    // does not is waiting on a write (or the host on its input).
    const LONG checks = abortChecks;
    for (int i = 0; i < 10 && exporting != 0; ++i) {
        Sleep(50);
        if (abortChecks != checks) return TRUE;
    }
    if (exporting != 0) {
        std::fputs("\ninterrupted: waiting for the current write; press Ctrl-C again to quit now\n", stderr);
        std::fflush(stderr);
    }
    return TRUE;
}

}  // namespace

void InstallInterruptHandler() { SetConsoleCtrlHandler(OnConsoleControl, TRUE); }
void BeginExport() { InterlockedExchange(&exporting, 1); }
void EndExport() { InterlockedExchange(&exporting, 0); }
bool Interrupted() { return interrupts != 0; }
void NoteAbortCheck() { InterlockedIncrement(&abortChecks); }
