// The heap blocks that code linked with -Wl,--wrap=malloc -Wl,--wrap=free
// holds at this moment, by size: a test can ask, while an export waits for
// its error box, whether the frame buffer is still allocated.
#ifndef ZARVO_TESTS_SUPPORT_LIVE_BLOCKS_H
#define ZARVO_TESTS_SUPPORT_LIVE_BLOCKS_H

#include <cstddef>

// Blocks of exactly `size` bytes taken with malloc and not yet freed.
int LiveBlocksOfSize(size_t size);

#endif
