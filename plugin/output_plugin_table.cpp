#include "plugin/output_plugin_table.h"

#include "convert/frame_converters.h"
#include "export/run_output.h"
#include "plugin/cpu_probe.h"
#include "plugin/plugin_texts.h"

const OutputPluginTable PluginTable = {
    0,
    PluginName,
    PluginFileFilter,
    PluginInformation,
    0,
    0,
    RunOutput,
    {},
};

extern "C" const OutputPluginTable* ZARVO_CDECL GetOutputPluginTable(void) noexcept {
    // Repeated on every call: the host may call any number of times, and the
    // answer is the same on a given machine.
    HasMmx = ProbeMmx();
    return &PluginTable;
}
