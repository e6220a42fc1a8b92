/*
 * Gives tests a private folder and simple whole-file reading and writing. The folder comes into
 * being when a path is first asked for, and a global test environment deletes it after the last
 * test. A flag shared by the two tells the cleanup whether there is a folder at all.
 */
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <stdlib.h>
#endif

namespace {

std::string MakeRunFolder() {
#ifdef _WIN32
    char base[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof base, base);
    if (length == 0 || length > MAX_PATH) throw std::runtime_error("GetTempPath failed");
    // A leftover folder with the same process id only moves on to the next number; any other error
    // ends the search, which would otherwise never stop.
    for (unsigned attempt = 0;; ++attempt) {
        const std::string folder = std::string(base) + "zarvo-test-" + std::to_string(GetCurrentProcessId()) +
                                   "-" + std::to_string(attempt);
        if (CreateDirectoryA(folder.c_str(), nullptr)) return folder + "\\";
        if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot make " + folder);
    }
#else
    std::string folder = testing::TempDir() + "zarvo-test-XXXXXX";
    if (mkdtemp(&folder[0]) == nullptr) throw std::runtime_error("cannot make " + folder);
    return folder + "/";
#endif
}

// Set only once the folder exists. Without it, TearDown's call to RunFolder() would create a
// folder just to remove it.
bool made = false;

class RunFolderRemoval : public testing::Environment {
public:
    void TearDown() override {
        if (!made) return;
        std::error_code ignored;
        std::filesystem::remove_all(RunFolder(), ignored);
    }
};

// GoogleTest takes ownership of the object, so nothing here deletes it.
testing::Environment* const removal = testing::AddGlobalTestEnvironment(new RunFolderRemoval);

}  // namespace

const std::string& RunFolder() {
    static const std::string folder = [] {
        std::string f = MakeRunFolder();
        made = true;
        return f;
    }();
    return folder;
}

// Call it only while a test runs: outside one, current_test_info() is null.
std::string TempPath(const std::string& name) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string unique = std::string(test->test_suite_name()) + "." + test->name() + "." + name;
    for (char& c : unique) {
        // Parameterized tests have slashes in their names: Sizes/Pad.Works/0 would otherwise point
        // into folders that do not exist.
        if (c == '/') c = '_';
    }
    const std::string path = RunFolder() + unique;
    std::remove(path.c_str());
    return path;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t chunk[65536];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
        std::fclose(f);
    }
    return bytes;
}

bool FileExists(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f != nullptr) std::fclose(f);
    return f != nullptr;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) throw std::runtime_error("cannot write " + path);
    const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may fail to reach the disk only at fclose, so its result counts too. It
    // stands first so that the file is closed even after a short write.
    if (std::fclose(f) != 0 || !wrote) throw std::runtime_error("cannot write all of " + path);
}
