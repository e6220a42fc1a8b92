#include "tools/zarvo-host/test_pattern.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

struct Colour {
    uint8_t y, cb, cr;
};

// 75% colour bars in 8-bit limited-range BT.601 YCbCr: white, yellow, cyan,
// green, magenta, red, blue.
const Colour kBars[] = {{180, 128, 128}, {162, 44, 142}, {131, 156, 44}, {112, 72, 58},
                        {84, 184, 198},  {65, 100, 212}, {35, 212, 114}};
const Colour kBlack = {16, 128, 128};

// Digits 0-9 in a 3x5 grid, one row per 3 bits, top row first.
const uint16_t kDigits[10] = {075557, 022222, 071747, 071717, 055711,
                              074717, 074757, 071111, 075757, 075717};

void SetPixelPair(uint8_t* yuy2, int32_t width, int32_t pairX, int32_t y, Colour c) {
    uint8_t* p = yuy2 + (static_cast<size_t>(y) * width + 2 * pairX) * 2;
    p[0] = c.y;
    p[1] = c.cb;
    p[2] = c.y;
    p[3] = c.cr;
}

}  // namespace

TestPattern::TestPattern(const std::string& name, int32_t width, int32_t height)
    : noise_(name == "noise"), width_(width), height_(height) {
    if (noise_) return;
    background_.resize(static_cast<size_t>(width) * height * 2);
    const int32_t barsHeight = height * 3 / 4;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t pair = 0; pair < width / 2; ++pair) {
            const int32_t bar = static_cast<int32_t>(static_cast<int64_t>(2 * pair) * 7 / width);
            SetPixelPair(background_.data(), width, pair, y, y < barsHeight ? kBars[bar] : kBlack);
        }
    }
}

void TestPattern::Draw(int32_t index, uint8_t* yuy2) const {
    if (!noise_) {
        DrawBars(index, yuy2);
        return;
    }
    // xorshift32 seeded by the frame index: the same frame for the same index.
    uint32_t state = 0x9E3779B9u ^ (static_cast<uint32_t>(index) * 0x85EBCA6Bu);
    const size_t bytes = static_cast<size_t>(width_) * height_ * 2;
    for (size_t i = 0; i < bytes; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        yuy2[i] = static_cast<uint8_t>(state >> 24);
    }
}

void TestPattern::FillRect(uint8_t* yuy2, int32_t x, int32_t y, int32_t w, int32_t h,
                           uint8_t luma) const {
    const int32_t x0 = std::max(0, x), x1 = std::min(width_, x + w);
    const int32_t y0 = std::max(0, y), y1 = std::min(height_, y + h);
    for (int32_t row = y0; row < y1; ++row) {
        uint8_t* p = yuy2 + static_cast<size_t>(row) * width_ * 2;
        for (int32_t col = x0; col < x1; ++col) {
            p[2 * col] = luma;
            p[2 * col + 1] = 128;  // neutral chroma: grey
        }
    }
}

void TestPattern::DrawNumber(uint8_t* yuy2, int32_t value, int32_t x, int32_t y,
                             int32_t scale) const {
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%d", value);
    FillRect(yuy2, x - scale, y - scale, (4 * n + 1) * scale, 7 * scale, kBlack.y);
    for (int i = 0; i < n; ++i) {
        const uint16_t glyph = kDigits[text[i] - '0'];
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 3; ++col) {
                if (glyph & (1u << (14 - (row * 3 + col)))) {
                    FillRect(yuy2, x + (4 * i + col) * scale, y + row * scale, scale, scale, 235);
                }
            }
        }
    }
}

void TestPattern::DrawBars(int32_t index, uint8_t* yuy2) const {
    std::memcpy(yuy2, background_.data(), background_.size());
    // A white box crossing the bottom strip once every two seconds at 25 fps.
    const int32_t strip = height_ * 3 / 4;
    const int32_t box = std::max<int32_t>(2, (height_ - strip) / 2) & ~1;
    const int32_t travel = std::max<int32_t>(1, width_ - box);
    const int32_t x = static_cast<int32_t>(static_cast<int64_t>(index % 50) * travel / 49);
    FillRect(yuy2, x & ~1, strip + (height_ - strip - box) / 2, box, box, 235);
    const int32_t scale = std::max<int32_t>(1, height_ / 40);
    DrawNumber(yuy2, index, 2 * scale, 2 * scale, scale);
}
