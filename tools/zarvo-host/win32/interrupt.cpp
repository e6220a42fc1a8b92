/*
 * Keeps one process-wide count of interrupts with a manual-reset event beside it. The event is
 * never reset, so once an interrupt has come a later wait returns at once.
 */
#include "tools/zarvo-host/win32/interrupt.h"

namespace {

volatile LONG interrupts = 0;

HANDLE InterruptEvent() {
    static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

}  // namespace

LONG CountInterrupt() {
    const LONG count = InterlockedIncrement(&interrupts);
    if (InterruptEvent() != nullptr) SetEvent(InterruptEvent());
    return count;
}

bool Interrupted() { return interrupts != 0; }

bool AwaitInterrupt(DWORD milliseconds) {
    // Without an event there is nothing to wait on, and the count alone answers.
    if (!Interrupted() && InterruptEvent() != nullptr) WaitForSingleObject(InterruptEvent(), milliseconds);
    return Interrupted();
}

void QuitNow(int status) {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    for (;;) Sleep(INFINITE);
}
