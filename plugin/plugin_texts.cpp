#include "plugin/plugin_texts.h"

#include "plugin/zarvo_version.h"

const char PluginName[] = "zarvo \x8f\x6f\x97\xcd";
// The literal's own terminator is the empty string that ends the list.
const char PluginFileFilter[] = "zarvo (*.zarvo)\0*.zarvo\0";
const char PluginInformation[] = "zarvo \x8f\x6f\x97\xcd ver. " ZARVO_VERSION " by Trelvik";
