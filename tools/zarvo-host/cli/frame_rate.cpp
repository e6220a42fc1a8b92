/*
 * Reads a ratio or a frame rate from text and stores it as a fraction in lowest terms. Every
 * accepted spelling ends in the same reduction, which also refuses zero and oversized terms, so
 * the caller's ratio changes only on success. A rate is tried as a fraction first, then as a
 * rounded NTSC rate, then as a plain decimal.
 */
#include "tools/zarvo-host/cli/frame_rate.h"

#include <climits>

#include "tools/zarvo-host/cli/decimal_digits.h"

namespace {

int64_t Gcd(int64_t a, int64_t b) {
    while (b != 0) {
        const int64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

bool Reduced(int64_t num, int64_t den, Ratio& ratio) {
    if (num <= 0 || den <= 0) return false;
    const int64_t g = Gcd(num, den);
    num /= g;
    den /= g;
    // Tested after the division, so 2500.000002 passes: 2500000002/1000000 becomes
    // 1250000001/500000.
    if (num > INT32_MAX || den > INT32_MAX) return false;
    ratio = Ratio{num, den};
    return true;
}

// The rates of NTSC-derived video, as people round them.
struct RoundedRate {
    const char* typed;
    int64_t num;
};
const RoundedRate kThousandOneRates[] = {
    {"23.976", 24000}, {"23.98", 24000}, {"29.97", 30000}, {"47.952", 48000},
    {"59.94", 60000},  {"119.88", 120000},
};

}  // namespace

bool ParseRatio(const std::string& text, char separator, Ratio& ratio) {
    const size_t at = text.find(separator);
    int64_t num = 0, den = 0;
    // A second separator is refused, since "30:1:1" leaves "1:1", which is not all digits.
    return at != std::string::npos && ParseDigits(text.substr(0, at), INT32_MAX, num) &&
           ParseDigits(text.substr(at + 1), INT32_MAX, den) && Reduced(num, den, ratio);
}

bool ParseFrameRate(const std::string& text, Ratio& rate) {
    if (ParseRatio(text, ':', rate) || ParseRatio(text, '/', rate)) return true;
    for (const RoundedRate& r : kThousandOneRates) {
        // Compared before the decimal reading, which would turn 29.97 into 2997/100 instead of
        // 30000/1001.
        if (text == r.typed) return Reduced(r.num, 1001, rate);
    }
    const size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    int64_t units = 0, parts = 0;
    if (!ParseDigits(whole, INT32_MAX, units)) return false;
    if (point == std::string::npos) return Reduced(units, 1, rate);
    // Trailing zeros say nothing: 29.970 and 29.9700 are 29.97, as a
    // script's %.3f prints it.
    const size_t last = fraction.find_last_not_of('0');
    if (!fraction.empty() && last != fraction.size() - 1) {
        const std::string shorter = fraction.substr(0, last == std::string::npos ? 0 : last + 1);
        // Starting over gives the shortened text another look at the table: 29.970 becomes 29.97,
        // and 30.000 becomes 30.
        return ParseFrameRate(shorter.empty() ? whole : whole + "." + shorter, rate);
    }
    // Six places keep units * scale within 64 bits. An empty fraction, as in "30.", is refused
    // here.
    if (fraction.size() > 6 || !ParseDigits(fraction, INT32_MAX, parts)) return false;
    int64_t scale = 1;
    for (size_t i = 0; i < fraction.size(); ++i) scale *= 10;
    // 12.5 gives units 12, parts 5 and scale 10, so 125/10, reduced to 25/2.
    return Reduced(units * scale + parts, scale, rate);
}

std::string RatioText(const Ratio& ratio, char separator) {
    return std::to_string(ratio.num) + separator + std::to_string(ratio.den);
}
