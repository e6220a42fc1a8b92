// The texts the host shows for the plug-in, Shift_JIS byte strings.
#ifndef ZARVO_PLUGIN_PLUGIN_TEXTS_H
#define ZARVO_PLUGIN_PLUGIN_TEXTS_H

extern const char PluginName[];         // zarvo 出力
extern const char PluginFileFilter[];   // "zarvo (*.zarvo)", "*.zarvo", ""
extern const char PluginInformation[];  // zarvo 出力 ver. 0.1.0 by Trelvik

#endif
