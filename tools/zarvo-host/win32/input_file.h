// Opening --input: standard input for "-", else the file by its Unicode
// name.
#ifndef ZARVO_TOOLS_ZARVO_HOST_WIN32_INPUT_FILE_H
#define ZARVO_TOOLS_ZARVO_HOST_WIN32_INPUT_FILE_H

#include <cstdint>
#include <cstdio>
#include <string>

// The stream to read, binary; `bytes` gets a file's size, -1 for a pipe or
// standard input. nullptr with the reason when it cannot be read.
FILE* OpenInputFile(const std::string& input, int64_t& bytes, std::string& error);

#endif
