// The processor probe that picks the frame converter.
#ifndef ZARVO_PLUGIN_CPU_PROBE_H
#define ZARVO_PLUGIN_CPU_PROBE_H

#include <cstdint>

// CPUID function 1, EDX bit 23: 1 when the processor has MMX, else 0.
// Assumes a processor that has CPUID.
int32_t ProbeMmx();

#endif
