/*
 * Reads decimal text digit by digit, testing the limit before each step is taken, so that the
 * running value cannot overflow.
 */
#include "tools/zarvo-host/cli/decimal_digits.h"

#include <climits>

bool ParseDigits(const std::string& text, int64_t most, int64_t& value) {
    if (text.empty()) return false;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const int digit = c - '0';
        // most - digit below 0 would round up to 0 in the division.
        if (digit > most || v > (most - digit) / 10) return false;
        v = v * 10 + digit;
    }
    // Written only once the whole text has passed: a refused text leaves the caller's value as it
    // was.
    value = v;
    return true;
}

bool ParseCount(const std::string& text, int32_t& value) {
    int64_t v = 0;
    if (!ParseDigits(text, INT32_MAX, v)) return false;
    value = static_cast<int32_t>(v);
    return true;
}
