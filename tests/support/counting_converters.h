// The two converters of FrameConverters, replaced for the dispatch test: each
// notes its call and fills the frame with a byte of its own instead of
// converting, so that a test sees which entry every frame went to. A program
// links these or the real routines, never both.
#ifndef ZARVO_TESTS_SUPPORT_COUNTING_CONVERTERS_H
#define ZARVO_TESTS_SUPPORT_COUNTING_CONVERTERS_H

#include <cstdint>
#include <string>

constexpr uint8_t kPortableMark = 0x50, kBlockMark = 0xB1;

// One letter a conversion, in order: 'p'ortable, 'b'lock.
std::string& ConversionsRun();

#endif
