// Frames and buffers for conversion tests.
#ifndef ZARVO_TESTS_SUPPORT_TEST_FRAMES_H
#define ZARVO_TESTS_SUPPORT_TEST_FRAMES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The seed for random frames: ZARVO_TEST_SEED when set, else a new one each
// run. A program that uses these frames prints it before its first test, so
// that a run that crashes can be repeated too.
uint32_t TestSeed();

// "seed N (rerun with ZARVO_TEST_SEED=N)", for SCOPED_TRACE.
std::string SeedNote(uint32_t seed);

// A YUY2 frame of random bytes.
std::vector<uint8_t> RandomPackedFrame(int32_t width, int32_t height, uint32_t seed);

// A buffer whose last byte is the last readable byte: reading one byte past
// it faults (a no-access page on Windows, AddressSanitizer natively). Its
// start lies `misalignment` bytes past a 16-byte boundary, as a host's frame
// may. Natively the end stays exact at any misalignment; on Windows, where
// the guard is a whole page, a misaligned buffer ends up to 15 bytes short of
// it.
class EndGuardedBuffer {
public:
    explicit EndGuardedBuffer(size_t size, size_t misalignment = 0);
    ~EndGuardedBuffer();
    EndGuardedBuffer(const EndGuardedBuffer&) = delete;
    EndGuardedBuffer& operator=(const EndGuardedBuffer&) = delete;

    uint8_t* data() { return data_; }
    size_t size() const { return size_; }

private:
    void* block_ = nullptr;  // Windows: the pages, guard page included; else the heap block
    size_t blockSize_ = 0;
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// A destination guarded at both ends: its last byte is the last writable
// byte, as EndGuardedBuffer's is (a write past it faults), and 64 canary
// bytes lie in front of it. It is prefilled with a marker, so that a byte
// the converter skips stands out.
class GuardedDestination {
public:
    static constexpr size_t kCanaryBytes = 64;
    static constexpr uint8_t kCanaryValue = 0xA5;

    GuardedDestination(size_t size, uint8_t marker);
    uint8_t* data() { return memory_.data() + kCanaryBytes; }
    std::vector<uint8_t> Frame();
    // How many bytes before the frame the first changed canary byte lies
    // (1: the byte just before it), or -1 when none changed.
    ptrdiff_t FirstChangedCanary();

private:
    size_t size_;
    EndGuardedBuffer memory_;  // the canary, then the frame
};

#endif
