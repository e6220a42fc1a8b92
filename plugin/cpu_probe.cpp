#include "plugin/cpu_probe.h"

#if defined(_MSC_VER)
#include <intrin.h>
#else
#include <cpuid.h>
#endif

namespace {
constexpr uint32_t kMmxBit = 1u << 23;
}

CpuidLeaf1 ReadCpuidLeaf1() {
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

int32_t MmxFromCpuid(const CpuidLeaf1& leaf1) { return (leaf1.edx & kMmxBit) != 0 ? 1 : 0; }

int32_t ProbeMmx() { return MmxFromCpuid(ReadCpuidLeaf1()); }
