/*
 * Draws a one-line progress display that overwrites itself, and closes it with a summary. Update
 * limits how often it draws, has Line build the text, and remembers the time and width of the last
 * drawing; Finish uses that width to blank the line. When the meter is not live, only the summary
 * is written.
 */
#include "tools/zarvo-host/progress_meter.h"

#include <algorithm>

namespace {

// A tiny fraction done makes the time left huge, and a double past what a
// long holds has no defined conversion: the clock stops at 9999:59.
std::string Clock(double seconds) {
    const double shown = seconds > 0 ? std::min(seconds, 9999 * 60 + 59.0) : 0.0;
    // Rounding comes before the split into minutes and seconds, so 59.6 becomes 60 and shows as
    // 1:00, not 0:60.
    const long s = static_cast<long>(shown + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

}  // namespace

ProgressMeter::ProgressMeter(FILE* out, bool live, int32_t total)
    : out_(out), live_(live), total_(total), start_(std::chrono::steady_clock::now()) {}

double ProgressMeter::Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

std::string ProgressMeter::Line(int32_t frames, int32_t total, double fraction, double seconds) {
    if (total >= 0) fraction = total > 0 ? static_cast<double>(frames) / total : 1.0;
    const double fps = seconds > 0 ? frames / seconds : 0;
    char text[160];
    if (fraction < 0) {
        std::snprintf(text, sizeof text, "%d frames  %.1f fps", frames, fps);
        return text;
    }
    // The clamp keeps filled within 0 to 30; past that, width - filled would go negative and make
    // a huge string length.
    fraction = std::min(1.0, std::max(0.0, fraction));
    const int width = 30;
    const int filled = static_cast<int>(fraction * width);
    const std::string bar = std::string(filled, '#') + std::string(width - filled, '-');
    const std::string left = fraction > 0 ? Clock(seconds / fraction - seconds) : "?";
    if (total >= 0) {
        std::snprintf(text, sizeof text, "[%s] %d/%d %3.0f%%  %.1f fps  %s left", bar.c_str(),
                      frames, total, fraction * 100, fps, left.c_str());
    } else {
        std::snprintf(text, sizeof text, "[%s] %d frames %3.0f%%  %.1f fps  %s left", bar.c_str(),
                      frames, fraction * 100, fps, left.c_str());
    }
    return text;
}

void ProgressMeter::Update(int32_t frames, double fraction) {
    if (!live_) return;
    const double now = Seconds();
    // Redrawing costs a write; ten times a second is smooth enough.
    if (lastDraw_ >= 0 && now - lastDraw_ < 0.1) return;
    lastDraw_ = now;
    const std::string line = Line(frames, total_, fraction, now);
    // A shorter line would leave the tail of the longer one before it on screen, so spaces cover
    // the difference.
    const size_t pad = lastWidth_ > line.size() ? lastWidth_ - line.size() : 0;
    std::fprintf(out_, "\r%s%s", line.c_str(), std::string(pad, ' ').c_str());
    std::fflush(out_);
    lastWidth_ = line.size();
}

void ProgressMeter::Finish(int32_t frames, const std::string& outcome) {
    const double seconds = Seconds();
    if (live_ && lastWidth_ > 0) std::fprintf(out_, "\r%s\r", std::string(lastWidth_, ' ').c_str());
    std::fprintf(out_, "%s: %d frames in %.2f s (%.1f fps)\n", outcome.c_str(), frames, seconds,
                 seconds > 0 ? frames / seconds : 0.0);
    std::fflush(out_);
}
