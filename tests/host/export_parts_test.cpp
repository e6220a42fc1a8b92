// The export's parts, each alone against fakes of what it calls: the
// interrupt phase with a report and a quit of the test's own, the error
// boxes with lines of the test's own, the plug-in's output on the real
// zarvo.auo's imports without a session around it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

#include "export/error_texts.h"
#include "tests/support/temp_files.h"
#include "tools/zarvo-host/output/writer_table.h"
#include "tools/zarvo-host/session/error_boxes.h"
#include "tools/zarvo-host/session/export_phase.h"
#include "tools/zarvo-host/session/plugin_output.h"
#include "tools/zarvo-host/win32/import_patch.h"
#include "tools/zarvo-host/win32/windows_errors.h"

namespace {

struct CollectedText : TextSink {
    std::string text;
    void Write(const std::string& utf8) override { text += utf8; }
};

int quitStatus = -1;
void FakeQuit(int status) { quitStatus = status; }

struct PhaseFixture : ::testing::Test {
    CollectedText text;
    StatusLines lines{text};
    int reports = 0;
    ExportPhase phase{[this] { return ++reports, 130; }, lines, &FakeQuit};
    void SetUp() override { quitStatus = -1; }
};

using ExportPhaseAlone = PhaseFixture;

// Waiting on the input, every frame handed over is written: the interrupt
// reports once and ends the program at once.
TEST_F(ExportPhaseAlone, AnInterruptWhileWaitingReportsAndQuits) {
    phase.Begin();
    phase.BeginWait();
    phase.Interrupt(1);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(quitStatus, 130);
    EXPECT_EQ(text.text, "");
}

// In a write nothing would hear the ask: it says so, and a second quits.
TEST_F(ExportPhaseAlone, AnInterruptInAWriteSaysSoAndASecondQuits) {
    phase.Begin();
    phase.BeginWrite();
    phase.Interrupt(1);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(quitStatus, -1);
    EXPECT_EQ(text.text, "interrupted: waiting for the current write; press Ctrl-C again to quit now\n");
    phase.Interrupt(2);
    EXPECT_EQ(quitStatus, 130);
    EXPECT_EQ(reports, 0);
}

// In the plug-in the ask is heard at its next abortRequested: nothing here.
TEST_F(ExportPhaseAlone, InThePluginTheInterruptIsLeftToIt) {
    phase.Begin();
    phase.BeginWrite();
    phase.EndWrite();
    phase.End();
    phase.Interrupt(1);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(quitStatus, -1);
    EXPECT_EQ(text.text, "");
}

TEST_F(ExportPhaseAlone, AFaultIsTheExportsOnlyWhileItRunsAndOnce) {
    EXPECT_FALSE(phase.TakeForFault()) << "before the export";
    phase.Begin();
    EXPECT_TRUE(phase.TakeForFault());
    EXPECT_FALSE(phase.TakeForFault()) << "a second fault is not the one that ends the program";
}

// Each error as the system itself raises it for a real file, a folder, a
// pipe or a module, and the words a user then reads: never a copy of the
// table the words come from.
struct Raised {
    const char* what;
    DWORD error;
};

DWORD OpenError(const std::wstring& name, DWORD access) {
    const HANDLE file = CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    access == GENERIC_WRITE ? CREATE_ALWAYS : OPEN_EXISTING, 0, nullptr);
    const DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return error;
}

DWORD WriteError(HANDLE to) {
    const char byte = 0;
    DWORD written = 0;
    const DWORD error = WriteFile(to, &byte, 1, &written, nullptr) ? ERROR_SUCCESS : GetLastError();
    CloseHandle(to);
    return error;
}

TEST(WindowsErrors, EachErrorTheSystemRaisesReadsAsWhatHappened) {
    wchar_t folder[MAX_PATH];
    ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, folder), 0u);
    const std::wstring here = folder;
    const std::wstring sub = here + L"\\windows-errors-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(sub.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    const HMODULE notADll = LoadLibraryExW((sub + L"\\..").c_str(), nullptr, 0);
    const DWORD notADllError = notADll == nullptr ? GetLastError() : ERROR_SUCCESS;
    const std::pair<Raised, const char*> opened[] = {
        {{"a missing file", OpenError(sub + L"\\missing.y4m", GENERIC_READ)}, "file not found"},
        {{"a missing folder", OpenError(sub + L"\\no-folder\\x.y4m", GENERIC_READ)}, "folder not found"},
        {{"a folder written as a file", OpenError(sub, GENERIC_WRITE)}, "access denied"},
        {{"a name Windows refuses", OpenError(sub + L"\\a?b.zarvo", GENERIC_WRITE)}, "not a valid file name"},
    };
    for (const auto& c : opened) {
        EXPECT_NE(c.first.error, static_cast<DWORD>(ERROR_SUCCESS)) << c.first.what;
        EXPECT_EQ(ExplainWindowsError(c.first.error), c.second) << c.first.what << ": error " << c.first.error;
    }
    EXPECT_NE(ExplainWindowsError(notADllError), "file not found") << "a folder loaded as a module";
    RemoveDirectoryW(sub.c_str());

    // A pipe whose reader is gone, and a full disk, as writes meet them.
    HANDLE read = nullptr, write = nullptr;
    ASSERT_TRUE(CreatePipe(&read, &write, nullptr, 0));
    CloseHandle(read);
    const DWORD gone = WriteError(write);
    EXPECT_EQ(WriteFailureOf(gone), WriteFailure::ReaderGone) << "error " << gone;
    const HANDLE full = CreateFileW(L"Z:\\dev\\full", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (full != INVALID_HANDLE_VALUE) {
        const DWORD disk = WriteError(full);
        EXPECT_EQ(WriteFailureOf(disk), WriteFailure::DiskFull) << "error " << disk;
    }
    EXPECT_EQ(WriteFailureOf(ERROR_SUCCESS), WriteFailure::None);
    EXPECT_EQ(WriteFailureOf(OpenError(sub + L"\\no-folder\\x", GENERIC_WRITE)), WriteFailure::Other);
}

// Without a desktop or --gui-errors, the box is a line: caption and text in
// UTF-8, answered as if dismissed.
TEST(ErrorBoxesAlone, ABoxIsPrintedAsCaptionAndText) {
    CollectedText text;
    StatusLines lines(text);
    ErrorBoxes boxes(lines);
    EXPECT_EQ(boxes.Show(nullptr, CannotOpenOutputText, ErrorCaption, MB_ICONERROR), IDOK);
    EXPECT_EQ(text.text, "zarvo \xE5\x87\xBA\xE5\x8A\x9B\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC: "
                         "\xE5\x87\xBA\xE5\x8A\x9B\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x81\x8C"
                         "\xE9\x96\x8B\xE3\x81\x91\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93\n");
}

// Whether a box is shown is --gui-errors' alone: with a display there to
// show one on, an export without it never calls the real box, which would
// hold an unattended export until someone came.
int boxesShown = 0;
int WINAPI CountedBox(HWND, LPCSTR, LPCSTR, UINT) {
    ++boxesShown;
    return IDOK;
}

TEST(ErrorBoxesAlone, OnlyGuiErrorsShowsABoxWhereADisplayIs) {
    const char* path = std::getenv("ZARVO_PLUGIN");
    ASSERT_NE(path, nullptr) << "ZARVO_PLUGIN must name zarvo.auo";
    const HMODULE module = LoadLibraryA(path);
    ASSERT_NE(module, nullptr);
    std::string error;
    void* real = PatchImport(module, "USER32.dll", "MessageBoxA", reinterpret_cast<void*>(&CountedBox), error);
    ASSERT_NE(real, nullptr) << error;
    ASSERT_TRUE(SetEnvironmentVariableW(L"DISPLAY", L":0"));
    for (const bool guiErrors : {false, true}) {
        boxesShown = 0;
        CollectedText text;
        StatusLines lines(text);
        ErrorBoxes boxes(lines);
        ASSERT_TRUE(boxes.Redirect(module, guiErrors, error)) << error;
        EXPECT_EQ(boxes.Show(nullptr, CannotOpenOutputText, ErrorCaption, MB_ICONERROR), IDOK);
        boxes.Restore();
        EXPECT_EQ(boxesShown, guiErrors ? 1 : 0) << "--gui-errors " << guiErrors;
        EXPECT_EQ(text.text.empty(), guiErrors) << "a box shown is not printed too";
    }
    SetEnvironmentVariableW(L"DISPLAY", nullptr);
    PatchImport(module, "USER32.dll", "MessageBoxA", real, error);
    FreeLibrary(module);
}

// The plug-in's output through its redirected imports, alone: the writer's
// header once OUTPUT opens, every frame byte counted, other files untouched.
TEST(PluginOutputAlone, OutputGetsTheWritersBytesAndOtherFilesPassThrough) {
    const char* path = std::getenv("ZARVO_PLUGIN");
    ASSERT_NE(path, nullptr) << "ZARVO_PLUGIN must name zarvo.auo";
    const HMODULE module = LoadLibraryA(path);
    ASSERT_NE(module, nullptr);
    CollectedText text;
    StatusLines lines(text);
    ExportPhase phase([] { return 0; }, lines, &FakeQuit);
    const std::string output = TempPath("out.y4m"), other = TempPath("other.bin");
    OutputShape shape{16, 16, OutputStream{16, 16, VideoFormat()}, WriterNamed("y4m")};
    int opened = 0, framesWritten = 0;
    {
        PluginOutput watched(output, "", shape, phase, {[&opened] { ++opened; }, [&framesWritten] { ++framesWritten; }});
        std::string error;
        ASSERT_TRUE(watched.Watch(module, error)) << error;
        FILE* stream = watched.Open(output.c_str(), "wb");
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(opened, 1);
        FILE* elsewhere = watched.Open(other.c_str(), "wb");
        ASSERT_NE(elsewhere, nullptr);
        EXPECT_EQ(opened, 1) << "another file is not OUTPUT";
        const std::string frame(16 * 16 * 3 / 2, 'x');
        EXPECT_EQ(watched.Write(frame.data(), 1, 100, stream), 100u);
        EXPECT_EQ(framesWritten, 0) << "not a whole frame yet";
        EXPECT_EQ(watched.Write(frame.data() + 100, 1, frame.size() - 100, stream), frame.size() - 100);
        EXPECT_EQ(framesWritten, 1) << "the frame is on OUTPUT";
        EXPECT_EQ(watched.Write("abc", 1, 3, elsewhere), 3u);
        EXPECT_EQ(framesWritten, 1);
        EXPECT_EQ(watched.Close(elsewhere), 0);
        EXPECT_EQ(watched.Close(stream), 0);
        EXPECT_TRUE(watched.state().opened);
        EXPECT_EQ(watched.state().bytesWritten, static_cast<int64_t>(frame.size()));
        watched.Restore();
    }
    const std::vector<uint8_t> written = ReadFile(output);
    const std::string expected = "YUV4MPEG2 W16 H16 F25:1 Ip A1:1 C420mpeg2\nFRAME\n" + std::string(384, 'x');
    EXPECT_EQ(std::string(written.begin(), written.end()), expected);
    EXPECT_EQ(ReadFile(other).size(), 3u);
    FreeLibrary(module);
}

}  // namespace
