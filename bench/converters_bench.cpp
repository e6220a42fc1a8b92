// Times each converter beside libyuv's YUY2ToI420 (with and without its SIMD)
// and beside memcpy of the source frame, on the same frames, then prints the
// ratios that matter in one summary.
#include <benchmark/benchmark.h>
#include <libyuv/convert.h>
#include <libyuv/cpu_id.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/timing_reporter.h"
#include "convert/frame_converters.h"

namespace {

struct Frames {
    std::vector<uint8_t> packed, planar, copy;
};

// One set of frames per size, made once.
Frames& FramesFor(int32_t width, int32_t height) {
    // Map nodes stay in place when later sizes are inserted, so a reference handed out earlier
    // remains valid.
    static std::map<std::pair<int32_t, int32_t>, Frames> cache;
    Frames& f = cache[{width, height}];
    // The lookup above inserts an empty set for a new size, so an empty packed buffer marks one
    // that still has to be filled.
    if (f.packed.empty()) {
        // The fixed seed gives the same source bytes in each run of the program.
        std::mt19937 random(1);
        f.packed.resize(static_cast<size_t>(PackedFrameBytes(width, height)));
        for (uint8_t& b : f.packed) b = static_cast<uint8_t>(random());
        // Writing the zeros touches the destination pages here, before any timing, so the first
        // converter does not pay for them.
        f.planar.assign(static_cast<size_t>(PlanarFrameBytes(width, height)), 0);
        f.copy.assign(f.packed.size(), 0);
    }
    return f;
}

template <typename Body>
void RunFrames(benchmark::State& state, Body body) {
    const int32_t width = static_cast<int32_t>(state.range(0));
    const int32_t height = static_cast<int32_t>(state.range(1));
    // The frames are looked up, and if need be made, before the timed loop starts.
    Frames& f = FramesFor(width, height);
    for (auto _ : state) {
        body(f, width, height);
        // Makes the compiler treat the written memory as observed, so it cannot drop the stores of
        // a result nobody reads.
        benchmark::ClobberMemory();
    }
    // Throughput counts source bytes for every routine, so the rates compare directly: 720x480
    // gives 691200 bytes an iteration.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.packed.size()));
}

void LibyuvConvert(Frames& f, int32_t width, int32_t height) {
    uint8_t* y = f.planar.data();
    // Strides are in bytes: 2 * width for the packed rows, width / 2 for chroma. At 720x480 Cb
    // starts at 345600 and Cr at 432000, the layout the converters write.
    libyuv::YUY2ToI420(f.packed.data(), 2 * width, y, width, y + PlanarCbOffset(width, height),
                       width / 2, y + PlanarCrOffset(width, height), width / 2, width, height);
}

void BM_Portable(benchmark::State& state) {
    RunFrames(state, [](Frames& f, int32_t w, int32_t h) {
        ConvertYuy2ToPlanar(f.planar.data(), f.packed.data(), w, h);
    });
}

void BM_Mmx(benchmark::State& state) {
    RunFrames(state, [](Frames& f, int32_t w, int32_t h) {
        ConvertYuy2ToPlanarMmx(f.planar.data(), f.packed.data(), w, h);
    });
}

void BM_LibyuvSimd(benchmark::State& state) {
    // Lifts any mask, so the result does not depend on which benchmark ran before.
    libyuv::MaskCpuFlags(-1);
    RunFrames(state, LibyuvConvert);
}

void BM_LibyuvC(benchmark::State& state) {
    libyuv::MaskCpuFlags(1);  // only the "initialised" bit: every SIMD path off
    RunFrames(state, LibyuvConvert);
    // The mask holds for the whole process, so it is lifted again for whatever runs next.
    libyuv::MaskCpuFlags(-1);
}

void BM_Memcpy(benchmark::State& state) {
    RunFrames(state, [](Frames& f, int32_t, int32_t) {
        std::memcpy(f.copy.data(), f.packed.data(), f.packed.size());
    });
}

void Sizes(benchmark::internal::Benchmark* b) {
    // The widths are multiples of 16 and the heights even, as the MMX routine needs. The arguments
    // become part of the run name ("BM_Mmx/720/480"), so a change here must be repeated in
    // PrintRatios.
    b->Args({720, 480})->Args({1920, 1088})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Portable)->Apply(Sizes);
BENCHMARK(BM_Mmx)->Apply(Sizes);
BENCHMARK(BM_LibyuvSimd)->Apply(Sizes);
BENCHMARK(BM_LibyuvC)->Apply(Sizes);
BENCHMARK(BM_Memcpy)->Apply(Sizes);

// Each routine beside memcpy and libyuv, per size; below 1 is faster.
void PrintRatios(const TimingReporter& timing) {
    std::printf("\nratios (time / time; below 1 is faster):\n");
    for (const std::string size : {"720/480", "1920/1088", "3840/2160"}) {
        const double mmx = timing.Seconds("BM_Mmx/" + size);
        const double portable = timing.Seconds("BM_Portable/" + size);
        const double copy = timing.Seconds("BM_Memcpy/" + size);
        const double yuv = timing.Seconds("BM_LibyuvSimd/" + size);
        const double yuvC = timing.Seconds("BM_LibyuvC/" + size);
        // A run left out by a filter reads as 0. The whole line is then skipped, which also keeps
        // the divisions below from dividing by zero.
        if (mmx <= 0 || portable <= 0 || copy <= 0 || yuv <= 0 || yuvC <= 0) continue;
        std::printf("%-10s mmx/memcpy %.2f  mmx/libyuv %.2f  portable/mmx %.2f  "
                    "portable/memcpy %.2f  portable/libyuv-C %.2f\n",
                    size.c_str(), mmx / copy, mmx / yuv, portable / mmx, portable / copy,
                    portable / yuvC);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TimingReporter timing;
    // The reporter collects its times during this call, so the ratios can only be printed
    // afterwards.
    benchmark::RunSpecifiedBenchmarks(&timing);
    PrintRatios(timing);
    benchmark::Shutdown();
    return 0;
}
