// zarvo-host's built-in frames in YUY2, cheap next to the conversion they
// feed: the pattern must not be what an export through it measures.
#ifndef ZARVO_TOOLS_ZARVO_HOST_INPUT_PATTERN_FRAMES_H
#define ZARVO_TOOLS_ZARVO_HOST_INPUT_PATTERN_FRAMES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class PatternFrames {
public:
    // "bars": colour bars, a box that moves along the bottom strip and the
    // frame number. "noise": every byte random, a new frame each index.
    // Takes the memory for its frames; std::bad_alloc when there is none.
    PatternFrames(const std::string& name, int32_t width, int32_t height);

    // Frame `index` (2 * width * height bytes of YUY2), valid until the next
    // call. The same index gives the same bytes. Bars repaint only what moved
    // since the last frame; noise frames are windows at different offsets
    // (any alignment, as a host's frames may be) into random bytes made once.
    const uint8_t* Frame(int32_t index);

private:
    struct Rect {
        ptrdiff_t x0, y0, x1, y1;  // clipped, x0 and x1 even
    };

    void DrawBars(int32_t index);
    void PaintBackground(Rect r);
    Rect Clip(ptrdiff_t x, ptrdiff_t y, ptrdiff_t w, ptrdiff_t h) const;
    void FillRect(Rect r, const std::vector<uint8_t>& row, bool remember);
    void DrawNumber(int32_t value, ptrdiff_t x, ptrdiff_t y, ptrdiff_t scale);

    bool noise_;
    ptrdiff_t width_, height_;
    size_t frameBytes_;
    std::vector<uint8_t> pixels_;  // bars: the frame; noise: the random bytes
    // One row each of the bars, of black, and of the white that moves.
    std::vector<uint8_t> barsRow_, blackRow_, whiteRow_;
    bool painted_ = false;
    std::vector<Rect> drawn_;  // what the last frame put over the background
};

#endif
