#include "tools/zarvo-host/input/pattern_frames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "convert/frame_converters.h"

namespace {

struct Colour {
    uint8_t y, cb, cr;
};

// 75% colour bars in 8-bit limited-range BT.601 YCbCr: white, yellow, cyan,
// green, magenta, red, blue.
const Colour kBars[] = {{180, 128, 128}, {162, 44, 142}, {131, 156, 44}, {112, 72, 58},
                        {84, 184, 198},  {65, 100, 212}, {35, 212, 114}};
const Colour kBlack = {16, 128, 128};
const Colour kWhite = {235, 128, 128};

// Digits 0-9 in a 3x5 grid, one row per 3 bits, top row first.
const uint16_t kDigits[10] = {075557, 022222, 071747, 071717, 055711,
                              074717, 074757, 071111, 075757, 075717};

// Noise frames start at offsets that step by an odd number of bytes, within
// this much random slack past one frame.
constexpr size_t kNoiseSlack = 1 << 16;
constexpr size_t kNoiseStep = 4099;

void SetPair(uint8_t* p, Colour c) {
    p[0] = c.y;
    p[1] = c.cb;
    p[2] = c.y;
    p[3] = c.cr;
}

std::vector<uint8_t> Row(ptrdiff_t width, Colour c) {
    std::vector<uint8_t> row(static_cast<size_t>(width) * 2);
    for (ptrdiff_t x = 0; x + 1 < width; x += 2) SetPair(&row[2 * x], c);
    return row;
}

}  // namespace

PatternFrames::PatternFrames(const std::string& name, int32_t width, int32_t height)
    : noise_(name == "noise"), width_(width), height_(height),
      frameBytes_(static_cast<size_t>(PackedFrameBytes(width, height))) {
    if (noise_) {
        // xorshift64, once: the frames are windows into these bytes.
        pixels_.resize(frameBytes_ + kNoiseSlack);
        uint64_t state = 0x9E3779B97F4A7C15u;
        size_t i = 0;
        for (; i + 8 <= pixels_.size(); i += 8) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            std::memcpy(&pixels_[i], &state, 8);
        }
        for (; i < pixels_.size(); ++i) pixels_[i] = static_cast<uint8_t>(state >> (8 * (i % 8)));
        return;
    }
    pixels_.resize(frameBytes_);
    barsRow_.resize(frameBytes_ / std::max<ptrdiff_t>(1, height_));
    for (ptrdiff_t x = 0; x + 1 < width_; x += 2) {
        SetPair(&barsRow_[2 * x], kBars[static_cast<int64_t>(x) * 7 / width_]);
    }
    blackRow_ = Row(width, kBlack);
    whiteRow_ = Row(width, kWhite);
}

const uint8_t* PatternFrames::Frame(int32_t index) {
    if (noise_) {
        const size_t offset = static_cast<size_t>(static_cast<uint32_t>(index)) * kNoiseStep % kNoiseSlack;
        return pixels_.data() + offset;
    }
    DrawBars(index);
    return pixels_.data();
}

PatternFrames::Rect PatternFrames::Clip(ptrdiff_t x, ptrdiff_t y, ptrdiff_t w, ptrdiff_t h) const {
    Rect r{std::max<ptrdiff_t>(0, x), std::max<ptrdiff_t>(0, y), std::min(width_, x + w), std::min(height_, y + h)};
    r.x0 &= ~1;
    r.x1 = std::min(width_, (r.x1 + 1) & ~1);
    if (r.x1 < r.x0) r.x1 = r.x0;
    if (r.y1 < r.y0) r.y1 = r.y0;
    return r;
}

void PatternFrames::PaintBackground(Rect r) {
    const ptrdiff_t barsHeight = height_ * 3 / 4;
    for (ptrdiff_t y = r.y0; y < r.y1; ++y) {
        const std::vector<uint8_t>& row = y < barsHeight ? barsRow_ : blackRow_;
        std::memcpy(&pixels_[(y * width_ + r.x0) * 2], &row[2 * r.x0], 2 * static_cast<size_t>(r.x1 - r.x0));
    }
}

// The rectangle in the colour of `row`; remembered for the next frame when
// `remember` says so (a rectangle inside one remembered already is not).
void PatternFrames::FillRect(Rect r, const std::vector<uint8_t>& row, bool remember) {
    if (r.x0 >= r.x1 || r.y0 >= r.y1) return;
    for (ptrdiff_t y = r.y0; y < r.y1; ++y) {
        std::memcpy(&pixels_[(y * width_ + r.x0) * 2], &row[2 * r.x0], 2 * static_cast<size_t>(r.x1 - r.x0));
    }
    if (remember) drawn_.push_back(r);
}

void PatternFrames::DrawNumber(int32_t value, ptrdiff_t x, ptrdiff_t y, ptrdiff_t scale) {
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%d", value);
    FillRect(Clip(x - scale, y - scale, (4 * n + 1) * scale, 7 * scale), blackRow_, true);
    for (int i = 0; i < n; ++i) {
        const uint16_t glyph = kDigits[text[i] - '0'];
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 3; ++col) {
                if (glyph & (1u << (14 - (row * 3 + col)))) {
                    // Inside the black plate, which is already remembered;
                    // a digit clipped away draws nothing.
                    FillRect(Clip(x + (4 * i + col) * scale, y + row * scale, scale, scale), whiteRow_,
                             false);
                }
            }
        }
    }
}

void PatternFrames::DrawBars(int32_t index) {
    if (!painted_) {
        PaintBackground(Rect{0, 0, width_, height_});
        painted_ = true;
    } else {
        for (const Rect& r : drawn_) PaintBackground(r);
    }
    drawn_.clear();
    // A white box crossing the bottom strip once every two seconds at 25 fps.
    const ptrdiff_t strip = height_ * 3 / 4;
    const ptrdiff_t box = std::max<ptrdiff_t>(2, (height_ - strip) / 2) & ~1;
    const ptrdiff_t travel = std::max<ptrdiff_t>(1, width_ - box);
    const ptrdiff_t x = static_cast<ptrdiff_t>(static_cast<int64_t>(index % 50) * travel / 49);
    FillRect(Clip(x & ~1, strip + (height_ - strip - box) / 2, box, box), whiteRow_, true);
    const ptrdiff_t scale = std::max<ptrdiff_t>(1, height_ / 40);
    DrawNumber(index, 2 * scale, 2 * scale, scale);
}
