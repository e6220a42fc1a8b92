// The words zarvo-host prints for cmd, read by cmd itself: each line goes
// through cmd as a user types it, and a program says what it was handed.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/zarvo-host/cli/command_word.h"

namespace {

std::wstring Wide(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(n > 0 ? n - 1 : 0), L'\0');
    if (n > 1) MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &wide[0], n);
    return wide;
}

// `line` in the code page cmd reads a redirected input in; false when a
// character has no place there.
bool InConsolePage(const std::string& line, std::string& bytes) {
    const std::wstring wide = Wide(line);
    BOOL lost = FALSE;
    const UINT page = GetConsoleCP() != 0 ? GetConsoleCP() : GetOEMCP();
    const int n = WideCharToMultiByte(page, 0, wide.c_str(), -1, nullptr, 0, nullptr, &lost);
    if (n <= 0 || lost) return false;
    bytes.assign(static_cast<size_t>(n - 1), '\0');
    WideCharToMultiByte(page, 0, wide.c_str(), -1, &bytes[0], n, nullptr, nullptr);
    return true;
}

// What the echo program was handed for `line`, as cmd ran it: typed, as at
// its prompt, not as a batch file, whose % rules are others.
std::vector<std::string> HandedBy(const std::string& line) {
    const char* echo = std::getenv("ZARVO_ARGUMENT_ECHO");
    EXPECT_NE(echo, nullptr) << "ZARVO_ARGUMENT_ECHO names the echo program";
    if (echo == nullptr) return {};
    const std::string words = std::string("cmd-words-") + std::to_string(GetCurrentProcessId());
    std::ofstream(words + ".typed", std::ios::binary) << line << "\r\nexit\r\n";
    std::remove((words + ".out").c_str());
    const std::string command = "cmd /q /d < " + words + ".typed > " + words + ".log 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream handed(words + ".out", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string word; std::getline(handed, word);) lines.push_back(word);
    return lines;
}

TEST(CmdWords, CmdHandsEachNameOverWhole) {
    const char* echo = std::getenv("ZARVO_ARGUMENT_ECHO");
    ASSERT_NE(echo, nullptr);
    const char* names[] = {
        "clip.zarvo", "my clip.zarvo", "bang!.zarvo", "a$b.zarvo", "`x`.zarvo", "it's.zarvo", "100%.zarvo",
        "%PATH%.zarvo", "%%", "a&b (1).zarvo", "x|y<z>.zarvo", "a^b.zarvo", "\\\\nas\\clips\\a b.y4m", "out\\",
        "C:\\my dir\\", "-x.mp4", "日本 クリップ.zarvo", "",
    };
    for (const char* name : names) {
        const std::string line = CommandWord(echo, Shell::Cmd) + " cmd-words-" +
                                 std::to_string(GetCurrentProcessId()) + ".out " + CommandWord(name, Shell::Cmd) +
                                 " next";
        std::string typed;
        if (!InConsolePage(line, typed)) {
            std::printf("not in cmd's code page here, not typed: %s\n", name);
            continue;
        }
        EXPECT_EQ(HandedBy(typed), (std::vector<std::string>{name, "next"})) << line;
    }
}

// The program's own path, where cmd would end its name at , ; or =.
TEST(CmdWords, CmdRunsTheProgramByItsWholePath) {
    const char* echo = std::getenv("ZARVO_ARGUMENT_ECHO");
    ASSERT_NE(echo, nullptr);
    const std::string out = "cmd-words-" + std::to_string(GetCurrentProcessId()) + ".out";
    for (const char* folder : {"cmd-program-a,b", "cmd-program-a;b", "cmd-program-a=b", "cmd-program,=;"}) {
        CreateDirectoryA(folder, nullptr);
        const std::string program = std::string(folder) + "\\argument_echo.exe";
        ASSERT_TRUE(CopyFileA(echo, program.c_str(), FALSE)) << program;
        const std::string line = ProgramWord(program, Shell::Cmd) + " " + out + " next";
        EXPECT_EQ(HandedBy(line), (std::vector<std::string>{"next"})) << line;
        DeleteFileA(program.c_str());
        RemoveDirectoryA(folder);
    }
}

}  // namespace
