// The names that say a file holds raw planar 4:2:0 frames, for the raw
// writer and the raw reader alike: one list, matched as Windows matches
// names, whatever the case.
#ifndef ZARVO_TOOLS_ZARVO_HOST_CLI_RAW_NAMES_H
#define ZARVO_TOOLS_ZARVO_HOST_CLI_RAW_NAMES_H

#include <string>

// ".zarvo .yuv": the raw writer's row and the reader's both name these.
extern const char kRawExtensions[];

// Whether `name` ends in one of kRawExtensions, in any case.
bool NamesRawFrames(const std::string& name);

#endif
