// zarvo-host's built-in frames, drawn straight into YUY2.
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

    // Frame `index` into `yuy2` (2 * width * height bytes).
    void Draw(int32_t index, uint8_t* yuy2) const;

private:
    void DrawBars(int32_t index, uint8_t* yuy2) const;
    void FillRect(uint8_t* yuy2, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t luma) const;
    void DrawNumber(uint8_t* yuy2, int32_t value, int32_t x, int32_t y, int32_t scale) const;

    bool noise_;
    int32_t width_, height_;
    std::vector<uint8_t> background_;
};

#endif
