// Rates as users type them: every rate accepted is positive, in lowest
// terms, within what a header's field holds and the value typed; and it
// reads back the same from the YUV4MPEG2 header it is written into and
// from the command it is printed in.
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <string>

#include "tools/zarvo-host/cli/frame_rate.h"
#include "tools/zarvo-host/input/y4m_source.h"

namespace {

void Check(bool holds) {
    if (!holds) __builtin_trap();
}

int64_t Gcd(int64_t a, int64_t b) { return b == 0 ? a : Gcd(b, a % b); }

bool Digits(const std::string& text) {
    return !text.empty() && text.size() <= 12 && text.find_first_not_of("0123456789") == std::string::npos;
}

// The value typed, as the tools read it, where it is a plain form: N:D, N/D,
// an integer or a decimal.
void HoldsTheValueTyped(const std::string& text, const Ratio& rate) {
    const size_t split = text.find_first_of(":/");
    if (split != std::string::npos) {
        const std::string n = text.substr(0, split), d = text.substr(split + 1);
        if (Digits(n) && Digits(d)) Check(std::stoll(n) * rate.den == std::stoll(d) * rate.num);
        return;
    }
    const size_t point = text.find('.');
    std::string whole = text.substr(0, point), fraction = point == std::string::npos ? "" : text.substr(point + 1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!Digits(whole) || (!fraction.empty() && !Digits(fraction))) return;
    int64_t scale = 1;
    for (size_t i = 0; i < fraction.size(); ++i) scale *= 10;
    const int64_t typed = std::stoll(whole) * scale + (fraction.empty() ? 0 : std::stoll(fraction));
    if (rate.den % 1001 == 0 && scale >= 100) {
        // The rates of NTSC-derived video, as people round them.
        Check(std::fabs(static_cast<double>(rate.num) / rate.den - static_cast<double>(typed) / scale) < 0.01);
    } else {
        Check(rate.num * scale == typed * rate.den);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 40) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Ratio rate;
    if (!ParseFrameRate(text, rate)) return 0;
    Check(rate.num > 0 && rate.den > 0 && rate.num <= INT32_MAX && rate.den <= INT32_MAX);
    Check(Gcd(rate.num, rate.den) == 1);
    HoldsTheValueTyped(text, rate);
    // The printed command's -r N/D and the header's FN:D read back the same.
    Ratio again;
    Check(ParseFrameRate(RatioText(rate, '/'), again) && again.num == rate.num && again.den == rate.den);
    const std::string stream = "YUV4MPEG2 W2 H2 F" + RatioText(rate, ':') + " C422\nFRAME\n" + std::string(8, 'x');
    FILE* file = fmemopen(const_cast<char*>(stream.data()), stream.size(), "rb");
    if (file == nullptr) return 0;
    std::string error;
    const std::unique_ptr<Y4mSource> source = Y4mSource::Open(file, -1, -1, error);
    Check(source != nullptr && source->shape().format.rate == RatioText(rate, ':'));
    std::fclose(file);
    return 0;
}
