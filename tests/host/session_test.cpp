// The export session in one process, as zarvo-host drives it: the real
// zarvo.auo, two exports one after the other. Nothing of the first (its
// failed open, its bytes, its redirected imports) may be seen by the second.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "plugin/output_plugin_table.h"
#include "tests/support/temp_files.h"
#include "tools/zarvo-host/input/pattern_source.h"
#include "tools/zarvo-host/output/writer_table.h"
#include "tools/zarvo-host/session/export_session.h"
#include "tools/zarvo-host/win32/import_patch.h"

namespace {

// A non-null table implies a loaded module that exports the getter, so the test can check this one
// field for the failures LoadZarvo may meet.
struct Plugin {
    HMODULE module = nullptr;
    const OutputPluginTable* table = nullptr;
};

// Takes the path from the environment and leaves both or one of the fields null when a step fails.
// Nothing is unloaded here: the caller owns the module reference and gives it back with
// FreeLibrary.
Plugin LoadZarvo() {
    Plugin plugin;
    const char* path = std::getenv("ZARVO_PLUGIN");
    plugin.module = path != nullptr ? LoadLibraryA(path) : nullptr;
    if (plugin.module == nullptr) return plugin;
    typedef const OutputPluginTable*(ZARVO_CDECL * GetTableCall)();
    // The detour through void* keeps compilers from warning about a cast between unlike function
    // pointer types.
    const auto getTable = reinterpret_cast<GetTableCall>(
        reinterpret_cast<void*>(GetProcAddress(plugin.module, "GetOutputPluginTable")));
    plugin.table = getTable != nullptr ? getTable() : nullptr;
    return plugin;
}

void FillJob(ExportJob& job, const Plugin& plugin, std::unique_ptr<FrameSource> source, const std::string& output) {
    job.plugin.table = plugin.table;
    job.plugin.module = plugin.module;
    job.plugin.fileName = "zarvo.auo";
    job.options.output = output;
    job.output.ansi = output;
    // The size must be read before the move at the end, which leaves source null.
    job.shape.stream.width = job.shape.planeWidth = source->width();
    job.shape.stream.height = job.shape.planeHeight = source->height();
    job.shape.writer = WriterNamed("raw");
    job.source = std::move(source);
}

// Gives 0 when ImportSlot finds no such import, so the result can be compared like an address.
ULONG_PTR SlotValue(HMODULE module, const char* dll, const char* function) {
    ULONG_PTR* slot = ImportSlot(module, dll, function);
    return slot != nullptr ? *slot : 0;
}

TEST(ExportSession, TwoExportsInOneProcessShareNothing) {
    const Plugin plugin = LoadZarvo();
    ASSERT_NE(plugin.table, nullptr) << "ZARVO_PLUGIN must name zarvo.auo";
    // Read before the first session exists, these are the values both sessions must leave behind.
    const ULONG_PTR fopenBefore = SlotValue(plugin.module, "msvcrt.dll", "fopen");
    const ULONG_PTR fwriteBefore = SlotValue(plugin.module, "msvcrt.dll", "fwrite");
    const ULONG_PTR boxBefore = SlotValue(plugin.module, "USER32.dll", "MessageBoxA");

    // The first cannot open its OUTPUT: its folder is missing.
    const std::string missing = RunFolder() + "no-such-folder\\first.zarvo";
    {
        // The job is declared before the session and so outlives it. The closing brace destroys
        // the session, which is what the checks after the block rely on.
        ExportJob job;
        FillJob(job, plugin, std::make_unique<PatternSource>("bars", 16, 16, 3), missing);
        ExportSession session(job);
        std::string error;
        // Run succeeds although OUTPUT cannot be opened: that failure shows in the facts and in
        // Report's 1.
        ASSERT_TRUE(session.Run(error)) << error;
        EXPECT_EQ(ExportSession::Current(), &session);
        const ExportFacts facts = session.Facts();
        EXPECT_TRUE(facts.openTried);
        EXPECT_FALSE(facts.opened);
        EXPECT_NE(facts.openFailure.find("does not exist"), std::string::npos) << facts.openFailure;
        EXPECT_EQ(session.Report(), 1);
    }
    EXPECT_EQ(ExportSession::Current(), nullptr);
    EXPECT_EQ(SlotValue(plugin.module, "msvcrt.dll", "fopen"), fopenBefore);
    EXPECT_EQ(SlotValue(plugin.module, "msvcrt.dll", "fwrite"), fwriteBefore);
    EXPECT_EQ(SlotValue(plugin.module, "USER32.dll", "MessageBoxA"), boxBefore);

    // The second succeeds, and its facts are its own.
    const std::string path = TempPath("second.zarvo");
    {
        ExportJob job;
        FillJob(job, plugin, std::make_unique<PatternSource>("noise", 32, 16, 2), path);
        ExportSession session(job);
        std::string error;
        ASSERT_TRUE(session.Run(error)) << error;
        const ExportFacts facts = session.Facts();
        EXPECT_TRUE(facts.opened);
        EXPECT_EQ(facts.openFailure, "");
        // 2 frames of 32x16 pixels at a byte and a half per pixel: 2 * 768 = 1536 bytes.
        EXPECT_EQ(facts.bytesWritten, 2 * 32 * 16 * 3 / 2);
        EXPECT_EQ(facts.writeFailure, WriteFailure::None);
        EXPECT_EQ(facts.width, 32);
        EXPECT_EQ(session.Report(), 0);
    }
    EXPECT_EQ(ReadFile(path).size(), 2u * 32 * 16 * 3 / 2);
    // The slot lies in the plug-in's own image, so it must be read before FreeLibrary.
    EXPECT_EQ(SlotValue(plugin.module, "msvcrt.dll", "fopen"), fopenBefore);
    FreeLibrary(plugin.module);
}

int64_t FileBytes(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

DWORD WINAPI RunSession(void* session) {
    std::string error;
    return static_cast<ExportSession*>(session)->Run(error) ? 0 : 1;
}

// As the system calls the console handler: on a thread of its own.
DWORD WINAPI PressCtrlC(void*) { return ExportSession::OnConsoleControl(CTRL_C_EVENT); }

// A Ctrl-C's handler runs on a thread of its own, watching the phase of the
// export it interrupted; the export ends and its session goes while the
// handler may still be watching. The session waits for it. (Last: the
// interrupt counted here stays counted for the rest of the process.)
TEST(ExportSession, OutlivesTheConsoleHandlerThatInterruptsIt) {
    const Plugin plugin = LoadZarvo();
    ASSERT_NE(plugin.table, nullptr) << "ZARVO_PLUGIN must name zarvo.auo";
    const std::string path = TempPath("interrupted.zarvo");
    HANDLE handler = nullptr;
    {
        ExportJob job;
        FillJob(job, plugin, std::make_unique<PatternSource>("bars", 64, 64, 1000000), path);
        ExportSession session(job);
        HANDLE exporter = CreateThread(nullptr, 0, &RunSession, &session, 0, nullptr);
        ASSERT_NE(exporter, nullptr);
        // The export is running once its frames reach the file.
        for (int waited = 0; waited < 10000 && FileBytes(path) < 64 * 64 * 3 / 2; waited += 5) Sleep(5);
        ASSERT_GE(FileBytes(path), 64 * 64 * 3 / 2) << "the export writing its frames";
        handler = CreateThread(nullptr, 0, &PressCtrlC, nullptr, 0, nullptr);
        ASSERT_NE(handler, nullptr);
        ASSERT_EQ(WaitForSingleObject(exporter, 10000), WAIT_OBJECT_0) << "the export ending on the interrupt";
        CloseHandle(exporter);
        session.Report();
    }
    EXPECT_EQ(ExportSession::HandlersInside(), 0) << "a handler still inside a session that is gone";
    ASSERT_EQ(WaitForSingleObject(handler, 10000), WAIT_OBJECT_0) << "the console handler returning";
    CloseHandle(handler);
    FreeLibrary(plugin.module);
}

}  // namespace
