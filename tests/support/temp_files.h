// Files that tests write and read back. Each run of a test program has a
// folder of its own, made at its first use and removed with everything in
// it when the run ends, so that two runs side by side (two checkouts, two
// presets, a developer's run beside CI's) never touch each other's files.
#ifndef ZARVO_TESTS_SUPPORT_TEMP_FILES_H
#define ZARVO_TESTS_SUPPORT_TEMP_FILES_H

#include <cstdint>
#include <string>
#include <vector>

// This run's folder, ending in the path separator.
const std::string& RunFolder();

// A fresh path in RunFolder, named after the running test and `name`;
// nothing is there.
std::string TempPath(const std::string& name);

// The whole file, or an empty vector if it cannot be read.
std::vector<uint8_t> ReadFile(const std::string& path);
bool FileExists(const std::string& path);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

#endif
