// Finding and loading the output plug-in: exactly the file named, never one
// that the system's search order would find for a relative name.
#ifndef ZARVO_TOOLS_ZARVO_HOST_LOADER_PLUGIN_LOADER_H
#define ZARVO_TOOLS_ZARVO_HOST_LOADER_PLUGIN_LOADER_H

#include <windows.h>

#include <string>

#include "plugin/output_plugin_table.h"

// zarvo.auo in the program's own folder.
std::wstring DefaultPluginPath();

// The full path of `path` (relative to the current folder). False, with the
// reason, when it names no existing file.
bool ResolvePluginPath(const std::wstring& path, std::wstring& full, std::string& error);

// "cannot load the plug-in NAME: REASON", the one way to say it.
std::string CannotLoadPlugin(const std::string& name, const std::string& reason);

// Loads the file at the full path `full`; nullptr with the reason on failure.
HMODULE LoadPlugin(const std::wstring& full, std::string& error);

struct LoadedPlugin {
    HMODULE module = nullptr;
    const OutputPluginTable* table = nullptr;
    std::string name;      // as the user spells it, UTF-8
    std::string fileName;  // its file name, UTF-8
};

// Loads the output plug-in at the full path `full` and asks it for its
// table. False, with the reason, when it is no output plug-in; messages
// name it `shown`, as the user spells it.
bool LoadOutputPlugin(const std::wstring& full, const std::string& shown, LoadedPlugin& plugin, std::string& error);

// What converts the frames, as far as zarvo-host knows it: for zarvo.auo
// (its table holds the module's own texts) the routine its probe picks on
// this processor, "converter: MMX block routine" or "converter: portable
// routine"; for any other plug-in only the processor's fact, "processor:
// MMX" or "processor: no MMX".
std::string ConverterLineFor(const LoadedPlugin& plugin);

#endif
