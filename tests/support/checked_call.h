// Calls across the boundary to the module, checked in the manner of the
// codec libraries' assembly test harnesses: the callee-saved registers hold
// known values before the call and must hold them after, and once the caller
// has removed the argument the stack pointer must be where it was. 32-bit x86
// only.
#ifndef ZARVO_TESTS_SUPPORT_CHECKED_CALL_H
#define ZARVO_TESTS_SUPPORT_CHECKED_CALL_H

#include <cstdint>
#include <string>

// Calls `function(argument)` as a plain cdecl function of one 32-bit word
// (one with none ignores it) and returns its result. `faults` is "" when the
// callee kept the convention, else names every register it broke.
uint32_t CheckedCall(const void* function, uint32_t argument, std::string& faults);

// For the checker's own test: functions that break the convention.
extern "C" uint32_t ClobbersEbx(uint32_t);
extern "C" uint32_t ClobbersEbp(uint32_t);
extern "C" uint32_t PopsItsArgument(uint32_t);  // as a stdcall function would
extern "C" uint32_t KeepsTheConvention(uint32_t);

#endif
