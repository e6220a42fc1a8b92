// An output plug-in whose table holds no name, file filter, about text or
// output entry: what zarvo-host must survive from a plug-in it is given.
#include "plugin/output_plugin_table.h"

namespace {
const OutputPluginTable kEmptyTable = {};
}

extern "C" __declspec(dllexport) const OutputPluginTable* ZARVO_CDECL GetOutputPluginTable(void) noexcept {
    return &kEmptyTable;
}
