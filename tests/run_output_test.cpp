// The export job against a fake host.
#include <gtest/gtest.h>

#include <cstdio>

#include "convert/frame_converters.h"
#include "export/error_texts.h"
#include "export/run_output.h"
#include "tests/support/fake_host.h"
#include "tests/support/limited_reader.h"
#include "tests/support/live_blocks.h"
#include "tests/support/open_streams.h"
#include "export/recorded_error_boxes.h"
#include "tests/support/temp_files.h"

namespace {

// The bytes a correct export of the host's frames 0 .. count - 1 writes: the
// portable reference's conversions, back to back.
std::vector<uint8_t> ExpectedOutput(const FakeHost& host, int32_t count) {
    // The size comes from what the host was made with, not from its request, so the reference
    // stays right when a test changes the request mid-export.
    const int32_t width = host.width(), height = host.height();
    const size_t frameBytes = static_cast<size_t>(PlanarFrameBytes(width, height));
    std::vector<uint8_t> out(frameBytes * count);
    for (int32_t i = 0; i < count; ++i) {
        // Calls the portable routine directly, so the value of HasMmx has no effect on the
        // reference.
        ConvertYuy2ToPlanar(out.data() + frameBytes * i, host.Frame(i).data(), width, height);
    }
    return out;
}

#ifdef _WIN32
// Under Wine, drive Z: is by default the Unix root, so this names the same device as the native
// path: it opens normally, and writes that reach it fail for lack of space.
const char kDiskFull[] = "Z:\\dev\\full";
const char kSeparator[] = "\\";
#else
const char kDiskFull[] = "/dev/full";
const char kSeparator[] = "/";
#endif

// The zeros matter: the fake host records an abort check with both arguments 0, and HostCall
// compares all three fields.
const HostCall kAbort{HostCall::Abort, 0, 0};
HostCall Fetch(int32_t index) { return {HostCall::Fetch, index, static_cast<int32_t>(Yuy2FourCc)}; }
HostCall Progress(int32_t current, int32_t total) { return {HostCall::Progress, current, total}; }

// The calls of an export that runs frames 0 .. count - 1 to the end.
std::vector<HostCall> FullRun(int32_t count, int32_t total) {
    std::vector<HostCall> calls;
    for (int32_t i = 0; i < count; ++i) {
        calls.push_back(kAbort);
        // Indices 49, 99, 149 and so on report, between the abort check and the fetch. One total
        // serves the whole run, so a test that changes frameCount must do so before index 49.
        if (i % 50 == 49) calls.push_back(Progress(i, total));
        calls.push_back(Fetch(i));
    }
    return calls;
}

size_t FrameBytes(int32_t width, int32_t height) {
    return static_cast<size_t>(PlanarFrameBytes(width, height));
}

// What the export still held while one of its error boxes was up.
struct HeldAtBox {
    int frameBuffers;  // live blocks of the export's frame size
    int openFiles;
};

// Run notes the frame size and starts the export; the hook set in SetUp then samples open files
// and live frame buffers at the moment a box appears, and ExpectOneBox judges those samples
// afterwards. Checking after RunOutput returns would be too late to tell whether the release came
// before the box.
class Export : public testing::Test {
protected:
    void SetUp() override {
        ForgetBoxes();
        HasMmx = 0;
        // The box blocks until the user answers, and may stay up for long:
        // the frame buffer and the file must be given back before it.
        OnErrorBox() = [this] {
            // With no usable frame size there is nothing to look for among the live blocks, so the
            // count is entered as 0.
            held_.push_back({frameBytes_ > 0 ? LiveBlocksOfSize(frameBytes_) : 0, streams_.StillOpen()});
        };
    }
    void TearDown() override {
        // The hook captures this fixture, so it must be gone before the fixture is destroyed.
        OnErrorBox() = nullptr;
        EXPECT_EQ(streams_.StillOpen(), 0) << "the export left a file open";
        HasMmx = 0;
    }
    int32_t Run(FakeHost& host) {
        const int64_t bytes = PlanarFrameBytes(host.request.width, host.request.height);
        // Stays 0 for a zero or negative size and for one beyond size_t, where the cast would wrap
        // and make the hook count unrelated blocks. In a 32-bit build 0x40000000 x 0x40000000 ends
        // up here.
        frameBytes_ = bytes > 0 && static_cast<uint64_t>(bytes) <= SIZE_MAX ? static_cast<size_t>(bytes) : 0;
        return RunOutput(&host.request);
    }
    // Expects exactly one error box, with this text, shown after the buffer
    // was freed and the file closed.
    void ExpectOneBox(const char* text) {
        EXPECT_EQ(RecordedErrorBoxes(), std::vector<std::string>{text});
        // Stops this helper before held_[0] is read from an empty vector; the calling test itself
        // carries on.
        ASSERT_EQ(held_.size(), 1u);
        EXPECT_EQ(held_[0].frameBuffers, 0) << "the frame buffer was still allocated at the box";
        EXPECT_EQ(held_[0].openFiles, 0) << "the output file was still open at the box";
    }
    void ExpectNoBox() { EXPECT_EQ(RecordedErrorBoxes().size(), 0u); }
    // The recorded texts and the samples belong together, one of each per box, so both are cleared
    // at once. A test that runs several exports calls this between them, or ExpectOneBox would
    // count earlier boxes too.
    void ForgetBoxes() {
        RecordedErrorBoxes().clear();
        held_.clear();
    }

private:
    OpenStreamCheck streams_;
    size_t frameBytes_ = 0;
    std::vector<HeldAtBox> held_;
};

struct SizeCase {
    int32_t width, height;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing parameter as, say,
// 1920x1080 instead of raw bytes.
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.width << "x" << c.height; }

class RefusedSize : public Export, public testing::WithParamInterface<SizeCase> {};

// The three bytes written beforehand must survive: opening the file for writing before the size
// check would truncate it.
TEST_P(RefusedSize, IsRefusedBeforeTheFileIsTouched) {
    const std::string path = TempPath("out.zarvo");
    const std::vector<uint8_t> earlier = {1, 2, 3};
    WriteFile(path, earlier);
    FakeHost host(GetParam().width, GetParam().height, 5, path);

    EXPECT_EQ(Run(host), 0);
    ExpectOneBox(SizeNotMultipleOf16Text);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(ReadFile(path), earlier);
}

// 1080 and 1000 leave 8 over a multiple of 16; zero and negative sizes would
// otherwise reach the block routine or a negative buffer size.
INSTANTIATE_TEST_SUITE_P(Sizes, RefusedSize,
                         testing::Values(SizeCase{1920, 1080}, SizeCase{1000, 480},
                                         SizeCase{720, 8}, SizeCase{0, 480}, SizeCase{720, 0},
                                         SizeCase{0, 0}, SizeCase{-16, 480}, SizeCase{720, -16},
                                         SizeCase{INT32_MIN, 16}));

class AcceptedSize : public Export, public testing::WithParamInterface<SizeCase> {};

TEST_P(AcceptedSize, WritesEveryFrame) {
    const std::string path = TempPath("out.zarvo");
    // Two frames, so that the offset of the second one in the file is checked as well as the
    // first.
    FakeHost host(GetParam().width, GetParam().height, 2, path);
    EXPECT_EQ(Run(host), 1);
    ExpectNoBox();
    EXPECT_EQ(ReadFile(path), ExpectedOutput(host, 2));
}

// 1088 is 68 x 16, the height that 1080 lines round up to; 16x16 is the smallest size that is a
// multiple of 16 both ways.
INSTANTIATE_TEST_SUITE_P(Sizes, AcceptedSize,
                         testing::Values(SizeCase{1920, 1088}, SizeCase{720, 480}, SizeCase{16, 16}));

// Sizes whose frame the process cannot hold: past what size_t counts, or
// what the heap gives.
class UnallocatableSize : public Export, public testing::WithParamInterface<SizeCase> {};

// No callback may have run and no file may be left behind, so a failed allocation has to leave the
// disk as it was.
TEST_P(UnallocatableSize, ShowsNotEnoughMemory) {
    const std::string path = TempPath("out.zarvo");
    FakeHost host(GetParam().width, GetParam().height, 1, path);
    EXPECT_EQ(Run(host), 0);
    ExpectOneBox(OutOfMemoryText);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(FileExists(path));
}

// All of these are multiples of 16, so they pass the size check and get as far as the allocation.
// 0x40000000 squared times 3/2 is 1.5 EiB: a 64-bit size_t can hold it, but no heap can supply it.
INSTANTIATE_TEST_SUITE_P(Sizes, UnallocatableSize,
                         testing::Values(SizeCase{0x7FFFFFF0, 0x7FFFFFF0},
                                         SizeCase{0x40000000, 0x40000000}
#if defined(_WIN32) && !defined(_WIN64)
                                         ,
                                         // 3 GiB: fits size_t, not a 32-bit process.
                                         SizeCase{0x10000, 0x8000}
#endif
                                         ));

TEST_F(Export, OutputIsTheFramesBackToBack) {
    for (int32_t mmx : {0, 1}) {
        SCOPED_TRACE(mmx ? "block routine" : "portable routine");
        // Both passes are compared with the portable routine's bytes, so the block routine has to
        // match it exactly.
        HasMmx = mmx;
        const std::string path = TempPath("out" + std::to_string(mmx) + ".zarvo");
        FakeHost host(720, 480, 10, path);
        EXPECT_EQ(Run(host), 1);
        const std::vector<uint8_t> written = ReadFile(path);
        // A 720x480 frame takes 518400 bytes, 3/2 bytes a pixel, so ten make 5184000. A wrong
        // length ends the test here, before the contents are compared.
        ASSERT_EQ(written.size(), 10u * 720 * 480 * 3 / 2);
        EXPECT_TRUE(written == ExpectedOutput(host, 10));
        // Ten frames never reach index 49, so the expected list holds only abort checks and
        // fetches.
        EXPECT_EQ(host.calls, FullRun(10, 10));
    }
    ExpectNoBox();
}

// abortOnCall and abortAnswer are copied into the fake host; with abortOnCall at -1 no check
// matches, and the answer goes unused.
struct EmptyExportCase {
    const char* name;
    int32_t frames;
    int32_t abortOnCall;
    int32_t abortAnswer;
    std::vector<HostCall> calls;
};

void PrintTo(const EmptyExportCase& c, std::ostream* out) { *out << c.name; }

class EmptyExport : public Export, public testing::WithParamInterface<EmptyExportCase> {};

// An existing file is truncated; no frame is fetched.
TEST_P(EmptyExport, LeavesAnEmptyFileAndSucceeds) {
    const std::string path = TempPath("out.zarvo");
    // Old contents of 1000 bytes make truncation visible; a file that was merely opened would keep
    // them.
    WriteFile(path, std::vector<uint8_t>(1000, 7));
    FakeHost host(720, 480, GetParam().frames, path);
    host.abortOnCall = GetParam().abortOnCall;
    host.abortAnswer = GetParam().abortAnswer;
    EXPECT_EQ(Run(host), 1);
    EXPECT_EQ(host.calls, GetParam().calls);
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(ReadFile(path).size(), 0u);
    ExpectNoBox();
}

// With zero frames even the abort check is not made, hence the empty call list; the other cases
// stop after one check and before any fetch.
INSTANTIATE_TEST_SUITE_P(Cases, EmptyExport,
                         testing::Values(EmptyExportCase{"ZeroFrames", 0, -1, 1, {}},
                                         EmptyExportCase{"AbortAtTheFirstCheck", 10, 0, 1, {kAbort}},
                                         // Any nonzero answer asks the plug-in to stop.
                                         EmptyExportCase{"AbortAnswering2", 10, 0, 2, {kAbort}},
                                         EmptyExportCase{"AbortAnsweringMinus1", 10, 0, -1, {kAbort}}),
                         [](const testing::TestParamInfo<EmptyExportCase>& info) { return info.param.name; });

TEST_F(Export, AbortMidwayKeepsTheFramesSoFar) {
    const std::string path = TempPath("out.zarvo");
    FakeHost host(64, 32, 60, path);
    // Checks count from 0, so checks 0 to 54 let frames 0 to 54 through and the next one stops the
    // export. An abort still returns 1, as success.
    host.abortOnCall = 55;
    EXPECT_EQ(Run(host), 1);
    std::vector<HostCall> expected = FullRun(55, 60);
    // The check that said yes is recorded too, but no fetch follows it.
    expected.push_back(kAbort);
    EXPECT_EQ(host.calls, expected);
    EXPECT_EQ(ReadFile(path), ExpectedOutput(host, 55));
    ExpectNoBox();
}

struct ProgressCase {
    int32_t frames;
    std::vector<HostCall> progress;
};

void PrintTo(const ProgressCase& c, std::ostream* out) { *out << c.frames << " frames"; }

class ProgressReports : public Export, public testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressReports, ComeEveryFiftiethFrameBeforeItsFetch) {
    const std::string path = TempPath("out.zarvo");
    FakeHost host(16, 16, GetParam().frames, path);
    EXPECT_EQ(Run(host), 1);
    // The reports are compared on their own first, then the whole sequence, so a wrong count and a
    // wrong order fail separately.
    std::vector<HostCall> progress;
    for (const HostCall& call : host.calls) {
        if (call.kind == HostCall::Progress) progress.push_back(call);
    }
    EXPECT_EQ(progress, GetParam().progress);
    // Abort check, progress, fetch, frame after frame.
    EXPECT_EQ(host.calls, FullRun(GetParam().frames, GetParam().frames));
}

// The first argument is the frame's index, not the number done: 49 frames end at index 48 and
// report nothing, while 50 report once, with 49.
INSTANTIATE_TEST_SUITE_P(Counts, ProgressReports,
                         testing::Values(ProgressCase{49, {}}, ProgressCase{50, {Progress(49, 50)}},
                                         ProgressCase{120, {Progress(49, 120), Progress(99, 120)}}));

// During the fetch of frame atFetch the count becomes newCount; exported is both the number of
// frames expected and the total that progress reports should carry.
struct CountChange {
    const char* name;
    int32_t frames, atFetch, newCount, exported;
};

void PrintTo(const CountChange& c, std::ostream* out) { *out << c.name; }

class FrameCountChange : public Export, public testing::WithParamInterface<CountChange> {};

// frameCount is read afresh before every frame: the host may shorten or
// lengthen the export while it runs.
TEST_P(FrameCountChange, IsSeenBeforeTheNextFrame) {
    const CountChange c = GetParam();
    const std::string path = TempPath("out.zarvo");
    FakeHost host(32, 16, c.frames, path);
    host.onFetch = [&host, c](int32_t index) {
        // The frame being fetched is still written. In the Shrinks case the count drops from 10 to
        // 4 during fetch 2, so frame 3 still follows and frame 4 does not.
        if (index == c.atFetch) host.request.frameCount = c.newCount;
    };
    EXPECT_EQ(Run(host), 1);
    EXPECT_EQ(host.calls, FullRun(c.exported, c.exported));
    EXPECT_EQ(ReadFile(path), ExpectedOutput(host, c.exported));
    ExpectNoBox();
}

// Grows runs to 51 so that it passes index 49, where the report must carry the new total:
// Progress(49, 51).
INSTANTIATE_TEST_SUITE_P(Changes, FrameCountChange,
                         testing::Values(CountChange{"Shrinks", 10, 2, 4, 4},
                                         CountChange{"Grows", 3, 1, 51, 51}),
                         [](const testing::TestParamInfo<CountChange>& info) { return info.param.name; });

TEST_F(Export, SizeChangedMidExportKeepsTheCheckedSize) {
    const std::string path = TempPath("out.zarvo");
    FakeHost host(32, 16, 3, path);
    // The buffer was sized for 32x16, which is 768 bytes, and the host goes on handing out 32x16
    // frames. Taking up 4096x4096 midway would read and write far past both.
    host.onFetch = [&host](int32_t index) {
        if (index == 1) {
            host.request.width = 4096;
            host.request.height = 4096;
        }
    };
    EXPECT_EQ(Run(host), 1);
    EXPECT_EQ(ReadFile(path), ExpectedOutput(host, 3));
}

TEST_F(Export, UnopenablePathIsRefused) {
    const std::string folder = RunFolder();
    // Two different failures: a parent folder that does not exist, and a path that names a folder
    // rather than a file.
    const std::string paths[] = {folder + "no-such-folder" + kSeparator + "out.zarvo", folder};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // Each pass expects exactly one box, so the one from the pass before has to go.
        ForgetBoxes();
        FakeHost host(720, 480, 3, path);
        EXPECT_EQ(Run(host), 0);
        ExpectOneBox(CannotOpenOutputText);
        EXPECT_TRUE(host.calls.empty());
    }
}

TEST_F(Export, NullPathIsAFileThatCannotBeOpened) {
    FakeHost host(720, 480, 3, "");
    // The constructor always points the request at a string, so the null has to be put in
    // afterwards.
    host.request.outputPath = nullptr;
    EXPECT_EQ(Run(host), 0);
    ExpectOneBox(CannotOpenOutputText);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(Export, NullFrameStopsTheExportAndKeepsTheFramesSoFar) {
    const std::string path = TempPath("out.zarvo");
    FakeHost host(48, 32, 5, path);
    host.nullFrameAt = 2;
    EXPECT_EQ(Run(host), 0);
    ExpectOneBox(FrameUnavailableText);
    // The fake host records a fetch before it returns null, so three fetches are expected although
    // only two frames reach the file.
    EXPECT_EQ(host.calls, FullRun(3, 5));
    EXPECT_EQ(ReadFile(path), ExpectedOutput(host, 2));
}

// A frame larger than the stream's buffer: the first fwrite comes up short.
TEST_F(Export, DiskFullOnAWriteFailsTheExport) {
    FakeHost host(720, 480, 5, kDiskFull);
    EXPECT_EQ(Run(host), 0);
    ExpectOneBox(WriteFailedText);
    // One abort check and one fetch: after the failed write the host is not called again.
    EXPECT_EQ(host.calls, FullRun(1, 5));
}

// Frames that stay in the stream's buffer: every fwrite succeeds and only
// the final flush finds the disk full.
TEST_F(Export, DiskFullAtTheFinalFlushFailsTheExport) {
    FakeHost host(16, 16, 2, kDiskFull);
    // Guards the premise: two frames of 384 bytes make 768, well under a 4096-byte buffer. Larger
    // frames would fail in fwrite instead and leave the flush untested.
    ASSERT_LT(2 * FrameBytes(16, 16), 4096u);
    EXPECT_EQ(Run(host), 0);
    ExpectOneBox(WriteFailedText);
    EXPECT_EQ(host.calls, FullRun(2, 2));
}

// The reader goes away inside frame 2: what reached it is frames 0 and 1 and
// the first half of frame 2, byte for byte; the export stops there.
TEST_F(Export, WriteFailingMidExportKeepsWhatWasWritten) {
    const size_t frame = FrameBytes(720, 480);
    // 2 x 518400 + 259200 = 1296000 bytes. The unread half frame is far larger than the 64 KiB a
    // pipe usually buffers, so the writer cannot finish frame 2 before the reader leaves.
    LimitedReader reader(2 * frame + frame / 2);
    FakeHost host(720, 480, 5, reader.path());
    EXPECT_EQ(Run(host), 0);
    ExpectOneBox(WriteFailedText);
    EXPECT_EQ(host.calls, FullRun(3, 5));
    const std::vector<uint8_t> expected = ExpectedOutput(host, 3);
    // Received joins the reader thread first, so the bytes are complete when they are compared.
    EXPECT_TRUE(reader.Received() == std::vector<uint8_t>(expected.begin(), expected.begin() + 2 * frame + frame / 2));
}

TEST_F(Export, SecondExportStartsFromNothing) {
    const std::string first = TempPath("first.zarvo"), second = TempPath("second.zarvo");
    {
        // The inner scope destroys this host before the next is made, because a second live
        // FakeHost throws. Its export fails at frame 1, after one frame was written, and the next
        // uses another size, so leftover state would show.
        FakeHost host(16, 16, 3, first);
        host.nullFrameAt = 1;
        EXPECT_EQ(Run(host), 0);
    }
    ForgetBoxes();
    FakeHost host(32, 32, 2, second);
    EXPECT_EQ(Run(host), 1);
    EXPECT_EQ(ReadFile(second), ExpectedOutput(host, 2));
    ExpectNoBox();
}

}  // namespace
