// What the host sees of the module: the exported GetOutputPluginTable and the
// constant table it returns, which the host reads as 26 32-bit words.
#ifndef ZARVO_PLUGIN_OUTPUT_PLUGIN_TABLE_H
#define ZARVO_PLUGIN_OUTPUT_PLUGIN_TABLE_H

#include <cstddef>
#include <cstdint>

#include "export/export_request.h"

typedef int32_t(ZARVO_CDECL* OutputEntry)(const ExportRequest* request);

struct OutputPluginTable {
    int32_t flags;            // 0
    const char* name;         // display name
    const char* fileFilter;   // pairs of display text and pattern, ended by an empty string
    const char* information;  // about text
    int32_t reserved4;
    int32_t reserved5;
    OutputEntry outputEntry;  // RunOutput
    int32_t reserved7[19];
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(offsetof(OutputPluginTable, name) == 4, "host layout");
static_assert(offsetof(OutputPluginTable, fileFilter) == 8, "host layout");
static_assert(offsetof(OutputPluginTable, information) == 12, "host layout");
static_assert(offsetof(OutputPluginTable, outputEntry) == 24, "host layout");
static_assert(sizeof(OutputPluginTable) == 104, "host layout: 26 words");
#endif

// The module's one table; constant, so it lives in a read-only section.
// Named PluginTable because OutputPluginTable is already the record's type.
extern const OutputPluginTable PluginTable;

// Probes the processor, sets HasMmx, and returns &PluginTable. Every call
// gives the same address.
extern "C" const OutputPluginTable* ZARVO_CDECL GetOutputPluginTable(void) noexcept;

#endif
