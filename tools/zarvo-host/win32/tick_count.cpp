// GetTickCount64 for Windows XP. The thread library that the C++ runtime
// links in asks for GetTickCount64, which Windows has only from Vista on;
// zarvo-host must start wherever zarvo.auo loads (XP SP3 and later). This
// object defines the import slot the library calls through, so the linker
// takes it instead of KERNEL32's: the 32-bit GetTickCount, widened by
// counting its wraps (every 49.7 days).
#include <windows.h>

namespace {

ULONGLONG WINAPI TickCount64() {
    // The last reading, packed: wraps above, ticks below. A compare and
    // swap keeps two threads from counting one wrap twice.
    static volatile LONGLONG last = 0;
    for (;;) {
        const LONGLONG before = last;
        const DWORD now = GetTickCount();
        const DWORD lastTicks = static_cast<DWORD>(before);
        const LONGLONG wraps = (before >> 32) + (now < lastTicks ? 1 : 0);
        const LONGLONG after = (wraps << 32) | now;
        if (InterlockedCompareExchange64(&last, after, before) == before) return static_cast<ULONGLONG>(after);
    }
}

}  // namespace

// The name the import library gives the slot of KERNEL32!GetTickCount64.
extern "C" ULONGLONG(WINAPI* const importedTickCount64)() __asm__("__imp__GetTickCount64@0");
extern "C" ULONGLONG(WINAPI* const importedTickCount64)() = &TickCount64;
