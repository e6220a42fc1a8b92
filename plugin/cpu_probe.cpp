/*
 * Joins the CPUID read and its decode into one call.
 */
#include "plugin/cpu_probe.h"

int32_t ProbeMmx() { return MmxFromCpuid(ReadCpuidLeaf1()); }
