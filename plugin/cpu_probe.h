// The processor probe that picks the frame converter: one read of CPUID
// function 1, and a decode of what it returned that tests can feed. Both
// inline, so that the module carries only ProbeMmx.
#ifndef ZARVO_PLUGIN_CPU_PROBE_H
#define ZARVO_PLUGIN_CPU_PROBE_H

#include <cstdint>

#if defined(_MSC_VER)
#include <intrin.h>
#else
#include <cpuid.h>
#endif

// The four registers CPUID function 1 returns.
struct CpuidLeaf1 {
    uint32_t eax, ebx, ecx, edx;
};

// Executes CPUID with function 1. Assumes a processor that has CPUID.
inline CpuidLeaf1 ReadCpuidLeaf1() {
    CpuidLeaf1 r;
#if defined(_MSC_VER)
    int registers[4];
    __cpuid(registers, 1);
    r = {static_cast<uint32_t>(registers[0]), static_cast<uint32_t>(registers[1]),
         static_cast<uint32_t>(registers[2]), static_cast<uint32_t>(registers[3])};
#else
    // __cpuid, not __get_cpuid: function 1 and nothing else.
    __cpuid(1, r.eax, r.ebx, r.ecx, r.edx);
#endif
    return r;
}

// 1 when bit 23 of EDX (MMX) is set, else 0: the index into FrameConverters.
inline int32_t MmxFromCpuid(const CpuidLeaf1& leaf1) { return (leaf1.edx & (1u << 23)) != 0 ? 1 : 0; }

// MmxFromCpuid(ReadCpuidLeaf1()).
int32_t ProbeMmx();

#endif
