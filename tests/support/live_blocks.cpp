#include "tests/support/live_blocks.h"

#include <cstdint>
#include <cstdlib>

extern "C" void* __real_malloc(size_t size);
extern "C" void __real_free(void* block);

namespace {

// A fixed table, not a container: the tracker must not allocate itself, and
// under some runtimes operator new comes through malloc too. Open addressing
// on the block's address.
struct Slot {
    void* block;
    size_t size;
};
constexpr size_t kSlots = 1 << 16;
Slot slots[kSlots];
void* const kDeleted = reinterpret_cast<void*>(uintptr_t{1});

size_t Home(void* block) { return (reinterpret_cast<uintptr_t>(block) >> 4) * 2654435761u % kSlots; }

void Remember(void* block, size_t size) {
    for (size_t i = Home(block), n = 0; n < kSlots; i = (i + 1) % kSlots, ++n) {
        if (slots[i].block == nullptr || slots[i].block == kDeleted) {
            slots[i] = {block, size};
            return;
        }
    }
    std::abort();  // more live blocks than a test should ever hold
}

void Forget(void* block) {
    for (size_t i = Home(block), n = 0; n < kSlots && slots[i].block != nullptr; i = (i + 1) % kSlots, ++n) {
        if (slots[i].block == block) {
            slots[i] = {kDeleted, 0};
            return;
        }
    }
}

}  // namespace

extern "C" void* __wrap_malloc(size_t size) {
    void* block = __real_malloc(size);
    if (block != nullptr) Remember(block, size);
    return block;
}

extern "C" void __wrap_free(void* block) {
    if (block != nullptr) Forget(block);
    __real_free(block);
}

int LiveBlocksOfSize(size_t size) {
    int count = 0;
    for (const Slot& slot : slots) {
        if (slot.block != nullptr && slot.block != kDeleted && slot.size == size) ++count;
    }
    return count;
}
