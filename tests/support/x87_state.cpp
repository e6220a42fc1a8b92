#include "tests/support/x87_state.h"

namespace {
// FSTENV's 28-byte protected-mode image; the tag word is the third field.
struct X87Environment {
    uint32_t control;
    uint32_t status;
    uint32_t tag;
    uint32_t rest[4];
};
}  // namespace

uint16_t X87TagWord() {
    X87Environment env;
    // FNSTENV masks all exceptions as a side effect; FLDENV restores them.
    __asm__ __volatile__("fnstenv %0\n\tfldenv %0" : "=m"(env) : : "memory");
    return static_cast<uint16_t>(env.tag);
}

bool X87ArithmeticIsRight() {
    // long double is computed on the x87 stack in both the 32-bit and the
    // 64-bit build; volatile keeps the compiler from folding it.
    volatile long double a = 1.5L;
    volatile long double b = 2.25L;
    const long double product = a * b + 0.125L;
    return product == 3.5L;
}

// No clobber list: the compiler allocates no MMX register in this file.
void DirtyMmxState() { __asm__ __volatile__("pxor %%mm0, %%mm0" ::: "memory"); }

void EmptyMmxState() { __asm__ __volatile__("emms"); }
