#include "plugin/cpu_probe.h"

#if defined(_MSC_VER)
#include <intrin.h>
#else
#include <cpuid.h>
#endif

namespace {
constexpr uint32_t kMmxBit = 1u << 23;
}

int32_t ProbeMmx() {
#if defined(_MSC_VER)
    int registers[4];
    __cpuid(registers, 1);
    const uint32_t edx = static_cast<uint32_t>(registers[3]);
#else
    // __cpuid, not __get_cpuid: function 1 and nothing else.
    unsigned eax, ebx, ecx, edx;
    __cpuid(1, eax, ebx, ecx, edx);
#endif
    return (edx & kMmxBit) != 0 ? 1 : 0;
}
