#include "tests/support/checked_call.h"

#include <cstdio>

namespace {

// What the callee left behind.
struct CallState {
    uint32_t ebx, esi, edi, ebp;
    int32_t stackShift;  // stack pointer after the caller's clean-up, minus before
};

// The values the callee-saved registers carry into the call: odd, so that a
// callee that used one as a pointer without saving it faults at once.
constexpr uint32_t kEbx = 0xB0B0B0B1, kEsi = 0x51515153, kEdi = 0xD1D1D1D5, kEbp = 0xEBEBEBE7;

}  // namespace

extern "C" uint32_t CheckedCallRaw(const void* function, uint32_t argument, CallState* state);

// cdecl, so the arguments are at 20(%esp) and on after the four saves. The
// stack pointer before the call is kept in memory, not in a register the
// callee might break, and restored from there whatever it did.
asm(R"(
    .data
    .balign 4
checkedCallStack:
    .long 0
    .text
    .globl _CheckedCallRaw
_CheckedCallRaw:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 20(%esp), %eax
    movl 24(%esp), %ecx
    movl %esp, checkedCallStack
    movl $0xB0B0B0B1, %ebx
    movl $0x51515153, %esi
    movl $0xD1D1D1D5, %edi
    movl $0xEBEBEBE7, %ebp
    pushl %ecx
    call *%eax
    addl $4, %esp
    movl %esp, %ecx
    movl checkedCallStack, %esp
    movl 28(%esp), %edx
    movl %ebx, 0(%edx)
    movl %esi, 4(%edx)
    movl %edi, 8(%edx)
    movl %ebp, 12(%edx)
    subl %esp, %ecx
    movl %ecx, 16(%edx)
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret

    .globl _ClobbersEbx
_ClobbersEbx:
    movl $1, %ebx
    movl 4(%esp), %eax
    ret

    .globl _ClobbersEbp
_ClobbersEbp:
    movl $2, %ebp
    movl 4(%esp), %eax
    ret

    .globl _PopsItsArgument
_PopsItsArgument:
    movl 4(%esp), %eax
    ret $4

    .globl _KeepsTheConvention
_KeepsTheConvention:
    pushl %ebx
    movl $3, %ebx
    movl 8(%esp), %eax
    popl %ebx
    ret
)");

uint32_t CheckedCall(const void* function, uint32_t argument, std::string& faults) {
    CallState state{};
    const uint32_t result = CheckedCallRaw(function, argument, &state);
    faults.clear();
    auto check = [&faults](const char* name, uint32_t expected, uint32_t actual) {
        if (expected == actual) return;
        char line[96];
        std::snprintf(line, sizeof line, "%s changed from 0x%08X to 0x%08X; ", name, expected, actual);
        faults += line;
    };
    check("EBX", kEbx, state.ebx);
    check("ESI", kEsi, state.esi);
    check("EDI", kEdi, state.edi);
    check("EBP", kEbp, state.ebp);
    if (state.stackShift != 0) {
        faults += "stack pointer off by " + std::to_string(state.stackShift) +
                  " after the caller removed the argument (the callee is not cdecl); ";
    }
    return result;
}
