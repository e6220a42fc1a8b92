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

}  // namespace

TestPattern::TestPattern(const std::string& name, int32_t width, int32_t height)
    : noise_(name == "noise"), width_(width), height_(height) {}

void TestPattern::Draw(int32_t index, uint8_t* yuy2) {
    if (noise_) {
        DrawNoise(index, yuy2);
    } else {
        DrawBars(index, yuy2);
    }
}

void TestPattern::DrawNoise(int32_t index, uint8_t* yuy2) const {
    // xorshift64 seeded by the frame index, eight bytes a step: the same
    // frame for the same index, a few instructions per eight bytes.
    uint64_t state = 0x9E3779B97F4A7C15u ^ (static_cast<uint64_t>(index) * 0xD1B54A32D192ED03u);
    if (state == 0) state = 1;
    const size_t bytes = static_cast<size_t>(width_) * height_ * 2;
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::memcpy(yuy2 + i, &state, 8);
    }
    for (; i < bytes; ++i) yuy2[i] = static_cast<uint8_t>(state >> (8 * (i % 8)));
}

TestPattern::Rect TestPattern::Clip(int32_t x, int32_t y, int32_t w, int32_t h) const {
    Rect r{std::max(0, x), std::max(0, y), std::min(width_, x + w), std::min(height_, y + h)};
    r.x0 &= ~1;
    r.x1 = std::min(width_, (r.x1 + 1) & ~1);
    if (r.x1 < r.x0) r.x1 = r.x0;
    if (r.y1 < r.y0) r.y1 = r.y0;
    return r;
}

void TestPattern::PaintBackground(uint8_t* yuy2, Rect r) const {
    const int32_t barsHeight = height_ * 3 / 4;
    for (int32_t y = r.y0; y < r.y1; ++y) {
        uint8_t* row = yuy2 + static_cast<size_t>(y) * width_ * 2;
        for (int32_t x = r.x0; x < r.x1; x += 2) {
            const int32_t bar = static_cast<int32_t>(static_cast<int64_t>(x) * 7 / width_);
            const Colour c = y < barsHeight ? kBars[bar] : kBlack;
            uint8_t* p = row + 2 * x;
            p[0] = c.y;
            p[1] = c.cb;
            p[2] = c.y;
            p[3] = c.cr;
        }
    }
}

// Grey of the given luma over the rectangle, remembered for the next frame.
void TestPattern::FillRect(uint8_t* yuy2, Rect r, uint8_t luma) {
    if (r.x0 >= r.x1 || r.y0 >= r.y1) return;
    for (int32_t y = r.y0; y < r.y1; ++y) {
        uint8_t* p = yuy2 + static_cast<size_t>(y) * width_ * 2;
        for (int32_t x = r.x0; x < r.x1; ++x) {
            p[2 * x] = luma;
            p[2 * x + 1] = 128;  // neutral chroma
        }
    }
    drawn_.push_back(r);
}

void TestPattern::DrawNumber(uint8_t* yuy2, int32_t value, int32_t x, int32_t y, int32_t scale) {
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%d", value);
    FillRect(yuy2, Clip(x - scale, y - scale, (4 * n + 1) * scale, 7 * scale), kBlack.y);
    for (int i = 0; i < n; ++i) {
        const uint16_t glyph = kDigits[text[i] - '0'];
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 3; ++col) {
                if (glyph & (1u << (14 - (row * 3 + col)))) {
                    // Inside the black plate, which is already remembered.
                    const Rect dot = Clip(x + (4 * i + col) * scale, y + row * scale, scale, scale);
                    FillRect(yuy2, dot, 235);
                    drawn_.pop_back();
                }
            }
        }
    }
}

void TestPattern::DrawBars(int32_t index, uint8_t* yuy2) {
    if (yuy2 != lastBuffer_) {
        PaintBackground(yuy2, Rect{0, 0, width_, height_});
        lastBuffer_ = yuy2;
    } else {
        for (const Rect& r : drawn_) PaintBackground(yuy2, r);
    }
    drawn_.clear();
    // A white box crossing the bottom strip once every two seconds at 25 fps.
    const int32_t strip = height_ * 3 / 4;
    const int32_t box = std::max<int32_t>(2, (height_ - strip) / 2) & ~1;
    const int32_t travel = std::max<int32_t>(1, width_ - box);
    const int32_t x = static_cast<int32_t>(static_cast<int64_t>(index % 50) * travel / 49);
    FillRect(yuy2, Clip(x & ~1, strip + (height_ - strip - box) / 2, box, box), 235);
    const int32_t scale = std::max<int32_t>(1, height_ / 40);
    DrawNumber(yuy2, index, 2 * scale, 2 * scale, scale);
}
