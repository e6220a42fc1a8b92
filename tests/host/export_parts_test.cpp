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

// What each write error means for the report: a full disk, a reader gone.
TEST(WriteFailures, EachSystemErrorMeansWhatTheReportSays) {
    const std::pair<DWORD, WriteFailure> cases[] = {
        {ERROR_SUCCESS, WriteFailure::None},           {ERROR_DISK_FULL, WriteFailure::DiskFull},
        {ERROR_HANDLE_DISK_FULL, WriteFailure::DiskFull}, {ERROR_BROKEN_PIPE, WriteFailure::ReaderGone},
        {ERROR_NO_DATA, WriteFailure::ReaderGone},     {ERROR_PIPE_NOT_CONNECTED, WriteFailure::ReaderGone},
        {ERROR_ACCESS_DENIED, WriteFailure::Other},    {ERROR_WRITE_FAULT, WriteFailure::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(WriteFailureOf(c.first), c.second) << c.first;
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
