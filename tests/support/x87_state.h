// The x87 floating-point state, which MMX shares. A routine that leaves MMX
// without EMMS leaves tagged registers behind, and x87 arithmetic after it
// goes wrong.
#ifndef ZARVO_TESTS_SUPPORT_X87_STATE_H
#define ZARVO_TESTS_SUPPORT_X87_STATE_H

#include <cstdint>

// The tag word from FSTENV: 0xFFFF when every register is empty.
uint16_t X87TagWord();

// Runs an x87 calculation with a known result and tells whether it came out.
bool X87ArithmeticIsRight();

// Touches an MMX register without EMMS, so that a test can see the tag word
// check fail. EmptyMmxState() puts things right again.
void DirtyMmxState();
void EmptyMmxState();

#endif
