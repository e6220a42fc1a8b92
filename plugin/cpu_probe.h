// The processor probe that picks the frame converter: one read of CPUID
// function 1, and a decode of what it returned that tests can feed.
#ifndef ZARVO_PLUGIN_CPU_PROBE_H
#define ZARVO_PLUGIN_CPU_PROBE_H

#include <cstdint>

// The four registers CPUID function 1 returns.
struct CpuidLeaf1 {
    uint32_t eax, ebx, ecx, edx;
};

// Executes CPUID with function 1. Assumes a processor that has CPUID.
CpuidLeaf1 ReadCpuidLeaf1();

// 1 when bit 23 of EDX (MMX) is set, else 0: the index into FrameConverters.
int32_t MmxFromCpuid(const CpuidLeaf1& leaf1);

// MmxFromCpuid(ReadCpuidLeaf1()).
int32_t ProbeMmx();

#endif
