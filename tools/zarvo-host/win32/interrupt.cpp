#include "tools/zarvo-host/win32/interrupt.h"

#include <cstdio>

namespace {

// What the export's thread is doing. Only the one that moves the phase
// from WaitingForInput to Quitting ends the program from there, so that a
// read that completes meanwhile cannot start a write that gets cut.
enum Phase : LONG { BeforeExport, InPlugin, WaitingForInput, Writing, Quitting, AfterExport };

volatile LONG phase = BeforeExport;
volatile LONG interrupts = 0;
void (*printSummary)() = nullptr;
int (*printCrash)(const EXCEPTION_RECORD&) = nullptr;
HANDLE interruptEvent = nullptr;

[[noreturn]] void QuitNow(const char* line, int status) {
    std::fputs(line, stderr);
    std::fflush(stderr);
    // Every file stays as it stands. TerminateProcess, not ExitProcess: on
    // the way out ExitProcess has the C runtime flush every open stream, and
    // a stream stuck on a write that does not end would hold it there.
    TerminateProcess(GetCurrentProcess(), status);
    for (;;) Sleep(INFINITE);
}

// The export's thread is blocked on its input: end with the summary.
void QuitIfWaitingForInput() {
    if (InterlockedCompareExchange(&phase, Quitting, WaitingForInput) != WaitingForInput) return;
    std::fputs("\n", stderr);
    if (printSummary != nullptr) printSummary();
    QuitNow("", kExitInterrupted);
}

BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    const LONG count = InterlockedIncrement(&interrupts);
    if (interruptEvent != nullptr) SetEvent(interruptEvent);
    if (phase == BeforeExport || (count > 1 && phase != AfterExport)) QuitNow("\ninterrupted\n", kExitInterrupted);
    // After the export the main thread reports, and reads the count.
    if (phase == AfterExport) return TRUE;
    // The plug-in hears the interrupt at its next abortRequested. Watch for
    // half a second whether it gets there, or zarvo-host's input or the
    // plug-in's write holds the export instead.
    for (int i = 0; i < 25 && phase != AfterExport; ++i) {
        QuitIfWaitingForInput();
        Sleep(20);
    }
    if (phase == Writing) {
        std::fputs("\ninterrupted: waiting for the current write; press Ctrl-C again to quit now\n", stderr);
        std::fflush(stderr);
    }
    return TRUE;
}

// A fault nobody handled, while the export runs: in the plug-in, or in what
// it called.
LONG WINAPI OnUnhandledFault(EXCEPTION_POINTERS* fault) {
    const LONG now = phase;
    if (now == BeforeExport || now == AfterExport || printCrash == nullptr) return EXCEPTION_CONTINUE_SEARCH;
    InterlockedExchange(&phase, Quitting);
    const int status = printCrash(*fault->ExceptionRecord);
    TerminateProcess(GetCurrentProcess(), status);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void InstallInterruptHandler() {
    interruptEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void BeginExport(void (*summary)(), int (*crashed)(const EXCEPTION_RECORD&)) {
    printSummary = summary;
    printCrash = crashed;
    SetUnhandledExceptionFilter(OnUnhandledFault);
    InterlockedExchange(&phase, InPlugin);
}

void EndExport() { InterlockedExchange(&phase, AfterExport); }

bool Interrupted() { return interrupts != 0; }

bool AwaitInterrupt(DWORD milliseconds) {
    if (Interrupted() || interruptEvent == nullptr) return Interrupted();
    WaitForSingleObject(interruptEvent, milliseconds);
    return Interrupted();
}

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
