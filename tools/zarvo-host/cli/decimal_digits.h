// Counts as the command line and a YUV4MPEG2 header spell them.
#ifndef ZARVO_TOOLS_ZARVO_HOST_CLI_DECIMAL_DIGITS_H
#define ZARVO_TOOLS_ZARVO_HOST_CLI_DECIMAL_DIGITS_H

#include <cstdint>
#include <string>

// Decimal digits only, at most `most`: no sign, space, empty text or other
// spelling a number may hide in. Anything else is refused rather than
// wrapped or cut.
bool ParseDigits(const std::string& text, int64_t most, int64_t& value);

// The same, into a count of at most 2^31 - 1.
bool ParseCount(const std::string& text, int32_t& value);

#endif
