// zarvo-host's built-in frames, drawn straight into YUY2, cheaply next to
// the conversion they feed: the pattern must not be what an export through
// it measures.
#ifndef ZARVO_TOOLS_HOST_TEST_PATTERN_H
#define ZARVO_TOOLS_HOST_TEST_PATTERN_H

#include <cstdint>
#include <string>
#include <vector>

class TestPattern {
public:
    // "bars": colour bars, a box that moves along the bottom strip and the
    // frame number. "noise": every byte random, a new frame each index.
    TestPattern(const std::string& name, int32_t width, int32_t height);

    // Frame `index` into `yuy2` (2 * width * height bytes). The same index
    // gives the same bytes whatever the buffer held. Bars repaint only what
    // moved since the last frame drawn into the same buffer, so the buffer
    // must not be changed by anyone else between two calls.
    void Draw(int32_t index, uint8_t* yuy2);

private:
    struct Rect {
        int32_t x0, y0, x1, y1;  // clipped, x0 and x1 even
    };

    void DrawNoise(int32_t index, uint8_t* yuy2) const;
    void DrawBars(int32_t index, uint8_t* yuy2);
    void PaintBackground(uint8_t* yuy2, Rect r) const;
    Rect Clip(int32_t x, int32_t y, int32_t w, int32_t h) const;
    void FillRect(uint8_t* yuy2, Rect r, uint8_t luma);
    void DrawNumber(uint8_t* yuy2, int32_t value, int32_t x, int32_t y, int32_t scale);

    bool noise_;
    int32_t width_, height_;
    const uint8_t* lastBuffer_ = nullptr;
    std::vector<Rect> drawn_;  // what the last frame put over the background
};

#endif
