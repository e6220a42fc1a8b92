// Times a whole export (RunOutput with a host that hands out a ready frame)
// beside the same conversions plus a bare fwrite of the same bytes, and
// counts the heap allocations of each.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/timing_reporter.h"
#include "convert/frame_converters.h"
#include "export/recorded_error_boxes.h"
#include "export/run_output.h"

// Every malloc of the process is counted; glibc's own allocator does the work.
extern "C" void* __libc_malloc(size_t size);
namespace {
// Constant-initialised, so it is ready for allocations made before main. Relaxed order is enough,
// because only the total matters and no other data depends on it.
std::atomic<long> mallocCalls{0};
}
// Nothing in here may allocate, or the call would recurse. Calls to calloc and realloc do not pass
// through this function.
extern "C" void* malloc(size_t size) {
    mallocCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1088, kFrames = 300;
// The benchmark argument is an index into this list: 0 is a file held in memory, 1 discards the
// data. Neither waits for a real disk.
const char* const kTargets[] = {"/dev/shm/zarvo-bench.zarvo", "/dev/null"};

const std::vector<uint8_t>& ReadyFrame() {
    static const std::vector<uint8_t> frame = [] {
        std::vector<uint8_t> f(static_cast<size_t>(PackedFrameBytes(kWidth, kHeight)));
        std::mt19937 random(7);
        for (uint8_t& b : f) b = static_cast<uint8_t>(random());
        return f;
    }();
    return frame;
}

int32_t ZARVO_CDECL NeverAbort() { return 0; }
int32_t ZARVO_CDECL IgnoreProgress(int32_t, int32_t) { return 0; }
// Each index gets the same frame, so fetching costs next to nothing. The cast only fits the host's
// signature; RunOutput reads the frame through a const pointer.
void* ZARVO_CDECL HandOutReadyFrame(int32_t, uint32_t) {
    return const_cast<uint8_t*>(ReadyFrame().data());
}

void BM_Export(benchmark::State& state) {
    // Set by hand because nothing here calls GetOutputPluginTable, which would probe the
    // processor. The benchmark therefore needs a processor with MMX.
    HasMmx = 1;
    ExportRequest request{};
    request.width = kWidth;
    request.height = kHeight;
    request.frameCount = kFrames;
    request.outputPath = kTargets[state.range(0)];
    request.abortRequested = NeverAbort;
    request.reportProgress = IgnoreProgress;
    request.fetchFrame = HandOutReadyFrame;
    // Builds the frame now; otherwise the first timed export would pay for the random fill and its
    // allocation.
    ReadyFrame();
    long allocations = 0;
    for (auto _ : state) {
        const long before = mallocCalls.load();
        // A user stop also returns 1, but NeverAbort rules that out, so 1 means that all frames
        // were written.
        if (RunOutput(&request) != 1) {
            // The box's text is Shift_JIS; which box it was is what counts.
            const std::string box = RecordedErrorBoxes().empty() ? "none" : RecordedErrorBoxes().back();
            state.SkipWithError(("export failed, error box: " + box).c_str());
            break;
        }
        allocations += mallocCalls.load() - before;
    }
    state.counters["allocs/export"] = static_cast<double>(allocations) / state.iterations();
    // Output bytes, not source bytes: 300 frames of 3133440 bytes make 940032000 an export.
    state.SetBytesProcessed(state.iterations() * kFrames * PlanarFrameBytes(kWidth, kHeight));
}

// What an export cannot do without: the conversions and writing their bytes.
void BM_ConvertAndWrite(benchmark::State& state) {
    HasMmx = 1;
    const uint8_t* frame = ReadyFrame().data();
    // Allocated once, outside the loop and the count, whereas RunOutput allocates its frame buffer
    // anew for each export.
    std::vector<uint8_t> planar(static_cast<size_t>(PlanarFrameBytes(kWidth, kHeight)));
    long allocations = 0;
    for (auto _ : state) {
        const long before = mallocCalls.load();
        FILE* file = std::fopen(kTargets[state.range(0)], "wb");
        if (file == nullptr) {
            state.SkipWithError("cannot open the target");
            break;
        }
        for (int32_t i = 0; i < kFrames; ++i) {
            // The same table lookup per frame as in the export, so the indirect call weighs
            // equally on both sides.
            FrameConverters[HasMmx](planar.data(), frame, kWidth, kHeight);
            std::fwrite(planar.data(), 1, planar.size(), file);
        }
        // Closing writes out the last buffered bytes, so it belongs inside the timed part, as it
        // does in RunOutput.
        std::fclose(file);
        allocations += mallocCalls.load() - before;
    }
    state.counters["allocs/export"] = static_cast<double>(allocations) / state.iterations();
    state.SetBytesProcessed(state.iterations() * kFrames * PlanarFrameBytes(kWidth, kHeight));
}

// An export's cost includes time in the kernel and waiting, hence wall-clock time. UseRealTime
// also adds "/real_time" to the run name, which main relies on.
BENCHMARK(BM_Export)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertAndWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TimingReporter timing;
    benchmark::RunSpecifiedBenchmarks(&timing);
    std::printf("\n1920x1088 x 300 frames, export / (conversions + bare writes):\n");
    for (int target = 0; target < 2; ++target) {
        // Rebuilds the registered name, for example "BM_Export/0/real_time".
        const std::string arg = "/" + std::to_string(target) + "/real_time";
        const double exportTime = timing.Seconds("BM_Export" + arg);
        const double bare = timing.Seconds("BM_ConvertAndWrite" + arg);
        // Seconds gives 0 for a run that was filtered out, so a target is printed only when both
        // of its runs exist.
        if (exportTime > 0 && bare > 0) {
            // An export of 1.5 seconds would show as 300 / 1.5 = 200 fps.
            std::printf("  %-28s %.3f   (export %.1f fps)\n", kTargets[target], exportTime / bare,
                        kFrames / exportTime);
        }
    }
    std::remove(kTargets[0]);
    benchmark::Shutdown();
    return 0;
}
