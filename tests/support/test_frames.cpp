/*
 * Supplies repeatable random frames and buffers that expose out-of-bounds access. One seed is
 * fixed at its first use and printed before the tests start, so a failing run can be repeated. The
 * guarded destination builds on the end-guarded buffer: the buffer catches overruns as they
 * happen, while writes in front of the frame show only when the canary is checked.
 */
#include "tests/support/test_frames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <random>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#endif

uint32_t TestSeed() {
    static const uint32_t seed = [] {
        if (const char* text = std::getenv("ZARVO_TEST_SEED")) {
            // Base 0 lets the variable hold decimal, 0x hexadecimal or, with a leading 0, octal.
            return static_cast<uint32_t>(std::strtoul(text, nullptr, 0));
        }
        return static_cast<uint32_t>(
            std::chrono::steady_clock::now().time_since_epoch().count());
    }();
    return seed;
}

namespace {

class SeedAnnouncement : public testing::Environment {
public:
    void SetUp() override { std::printf("random frames: %s\n", SeedNote(TestSeed()).c_str()); }
};

// Registered when a program links these frames.
testing::Environment* const seedAnnouncement = testing::AddGlobalTestEnvironment(new SeedAnnouncement);

}  // namespace

std::string SeedNote(uint32_t seed) {
    return "seed " + std::to_string(seed) + " (rerun with ZARVO_TEST_SEED=" +
           std::to_string(seed) + ")";
}

std::vector<uint8_t> RandomPackedFrame(int32_t width, int32_t height, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    // Two bytes per pixel. The cast comes first so that the product is computed in size_t, not in
    // int32_t.
    std::vector<uint8_t> frame(static_cast<size_t>(2) * width * height);
    for (uint8_t& b : frame) b = static_cast<uint8_t>(byte(random));
    return frame;
}

#ifdef _WIN32

EndGuardedBuffer::EndGuardedBuffer(size_t size, size_t misalignment) : size_(size) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const size_t page = info.dwPageSize;
    // The 16 extra bytes leave room for moving the start back by up to 15 to reach the asked
    // misalignment.
    const size_t dataPages = (size + 16 + page - 1) / page;
    blockSize_ = (dataPages + 1) * page;
    block_ = VirtualAlloc(nullptr, blockSize_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (block_ == nullptr) throw std::runtime_error("VirtualAlloc failed");
    uint8_t* guardPage = static_cast<uint8_t*>(block_) + dataPages * page;
    DWORD old;
    if (!VirtualProtect(guardPage, page, PAGE_NOACCESS, &old)) {
        throw std::runtime_error("VirtualProtect failed");
    }
    // The latest start at the asked misalignment that still fits.
    const uintptr_t latest = reinterpret_cast<uintptr_t>(guardPage) - size;
    // For size 100 and misalignment 4, latest lies 12 past a 16-byte boundary, so the start moves
    // back 8 and the buffer ends 8 bytes before the guard page.
    data_ = reinterpret_cast<uint8_t*>(latest - ((latest - misalignment) % 16));
}

// MEM_RELEASE requires size 0 and frees the whole reservation, guard page included.
EndGuardedBuffer::~EndGuardedBuffer() { VirtualFree(block_, 0, MEM_RELEASE); }

#else

// An exact heap block, 16-byte aligned as new[] gives it, entered at the
// misalignment: AddressSanitizer reports any read past its end.
EndGuardedBuffer::EndGuardedBuffer(size_t size, size_t misalignment)
    : block_(new uint8_t[size + misalignment + (size + misalignment == 0 ? 1 : 0)]), size_(size) {
    data_ = static_cast<uint8_t*>(block_) + misalignment;
}

EndGuardedBuffer::~EndGuardedBuffer() { delete[] static_cast<uint8_t*>(block_); }

#endif

GuardedDestination::GuardedDestination(size_t size, uint8_t marker)
    : size_(size), memory_(kCanaryBytes + size) {
    std::memset(memory_.data(), kCanaryValue, kCanaryBytes);
    // The canary's 64 bytes are a multiple of 16, so the frame behind it keeps the block's 16-byte
    // alignment.
    std::memset(data(), marker, size);
}

std::vector<uint8_t> GuardedDestination::Frame() { return std::vector<uint8_t>(data(), data() + size_); }

ptrdiff_t GuardedDestination::FirstChangedCanary() {
    // Searches backwards from the frame, so the changed byte nearest to it is reported.
    for (size_t back = 1; back <= kCanaryBytes; ++back) {
        if (data()[-static_cast<ptrdiff_t>(back)] != kCanaryValue) return static_cast<ptrdiff_t>(back);
    }
    return -1;
}
