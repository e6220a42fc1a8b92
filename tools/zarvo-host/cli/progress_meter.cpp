#include "tools/zarvo-host/cli/progress_meter.h"

#include <algorithm>

#include "tools/zarvo-host/cli/frame_size.h"

namespace {

// A tiny fraction done makes the time left huge, and a double past what a
// long holds has no defined conversion: the clock stops at 9999:59.
std::string Clock(double seconds) {
    const double shown = seconds > 0 ? std::min(seconds, 9999 * 60 + 59.0) : 0.0;
    const long s = static_cast<long>(shown + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

// `text` cut to fit a terminal `columns` wide without reaching its edge.
std::string Fit(const std::string& text, int columns) {
    const size_t most = columns > 1 ? static_cast<size_t>(columns - 1) : 1;
    return text.size() <= most ? text : text.substr(0, most);
}

}  // namespace

ProgressMeter::ProgressMeter(StatusLines& lines, Mode mode, int32_t total, int columns, SecondsClock clock)
    : lines_(lines), mode_(mode), total_(total), columns_(columns), clock_(std::move(clock)) {
    if (clock_) return;
    const auto start = std::chrono::steady_clock::now();
    clock_ = [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
}

std::string ProgressMeter::Words(int32_t frames, int32_t total, double fraction, double seconds, int32_t timedFrames) {
    if (timedFrames < 0) timedFrames = frames;
    if (total >= 0) fraction = total > 0 ? static_cast<double>(frames) / total : 1.0;
    // Under a second of frames says nothing of the rate, nor of what is left.
    const bool timed = seconds >= kSecondsBeforeEstimates;
    const double fps = seconds > 0 ? timedFrames / seconds : 0;
    char rate[48];
    std::snprintf(rate, sizeof rate, "  %.1f fps", fps);
    if (!timed) rate[0] = '\0';
    if (fraction < 0) return FramesText(frames) + rate;
    // An input that grows while it is read may go past its size at open.
    fraction = std::min(1.0, std::max(0.0, fraction));
    char percent[16];
    std::snprintf(percent, sizeof percent, "%3.0f%%", fraction * 100);
    const std::string count = total >= 0 ? std::to_string(frames) + "/" + std::to_string(total)
                                         : FramesText(frames);
    if (!timed) return count + " " + percent;
    const std::string left = (fraction > 0 ? Clock(seconds / fraction - seconds) : std::string("?")) + " left";
    return count + " " + percent + rate + "  " + left;
}

std::string ProgressMeter::Line(int32_t frames, int32_t total, double fraction, double seconds, int columns,
                                int32_t timedFrames) {
    const std::string words = Words(frames, total, fraction, seconds, timedFrames);
    if (total >= 0) fraction = total > 0 ? static_cast<double>(frames) / total : 1.0;
    if (fraction < 0) return Fit(words, columns);
    fraction = std::min(1.0, std::max(0.0, fraction));
    // The words first; the bar takes what room is left, up to 30 columns,
    // and goes when fewer than 10 remain. A line as wide as the terminal
    // would wrap on some, and every redraw would add a line.
    const int room = std::min(30, columns - 1 - static_cast<int>(words.size()) - 3);
    if (room < 10) return Fit(words, columns);
    const int filled = static_cast<int>(fraction * room);
    return "[" + std::string(filled, '#') + std::string(room - filled, '-') + "] " + words;
}

void ProgressMeter::Update(int32_t frames, double fraction) {
    if (mode_ == Mode::Silent) return;
    // The clock of the estimates starts at the first frame, not while the
    // input is still starting up.
    if (frames > 0 && framesBefore_ < 0) {
        framesBefore_ = frames - 1;
        firstFrame_ = Seconds();
    }
    const double now = Seconds();
    const int32_t timedFrames = framesBefore_ < 0 ? 0 : frames - framesBefore_;
    const double timed = framesBefore_ < 0 ? 0 : now - firstFrame_;
    // A bar is redrawn ten times a second, which is smooth enough for the
    // cost of a write; a log gets a line a second.
    const double every = mode_ == Mode::Bar ? 0.1 : 1.0;
    if (lastDraw_ >= 0 && now - lastDraw_ < every) return;
    if (mode_ == Mode::Lines && lastDraw_ < 0 && now < every) {
        lastDraw_ = 0;
        return;
    }
    // A log line without a rate says nothing a later one will not.
    if (mode_ == Mode::Lines && timed < kSecondsBeforeEstimates) return;
    lastDraw_ = now;
    if (mode_ == Mode::Bar) {
        lines_.Bar(Line(frames, total_, fraction, timed, columns_, timedFrames));
    } else {
        lines_.Line("progress: " + Words(frames, total_, fraction, timed, timedFrames));
    }
}

void ProgressMeter::Finish(int32_t frames, const std::string& outcome) {
    const double seconds = Seconds();
    char text[64];
    std::snprintf(text, sizeof text, " in %.2f s (%.1f fps)", seconds, seconds > 0 ? frames / seconds : 0.0);
    lines_.Line(outcome + ": " + FramesText(frames) + text);
}
