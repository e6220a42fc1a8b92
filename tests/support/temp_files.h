// Files that tests write and read back, in the test's temporary folder.
#ifndef ZARVO_TESTS_SUPPORT_TEMP_FILES_H
#define ZARVO_TESTS_SUPPORT_TEMP_FILES_H

#include <cstdint>
#include <string>
#include <vector>

// A fresh path, named after the running test and `name`; nothing is there.
std::string TempPath(const std::string& name);

// The whole file, or an empty vector if it cannot be read.
std::vector<uint8_t> ReadFile(const std::string& path);
bool FileExists(const std::string& path);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

#endif
