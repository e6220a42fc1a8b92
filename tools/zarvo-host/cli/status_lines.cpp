#include "tools/zarvo-host/cli/status_lines.h"

void StatusLines::ClearBar() {
    if (barWidth_ == 0) return;
    std::fprintf(out_, "\r%s\r", std::string(barWidth_, ' ').c_str());
    barWidth_ = 0;
}

void StatusLines::Say(const std::string& text) { Line("zarvo-host: " + text); }

void StatusLines::Line(const std::string& text) {
    ClearBar();
    std::fprintf(out_, "%s\n", text.c_str());
    std::fflush(out_);
}

void StatusLines::Bar(const std::string& bar) {
    // Spaces over what a longer bar before it left.
    const size_t pad = barWidth_ > bar.size() ? barWidth_ - bar.size() : 0;
    std::fprintf(out_, "\r%s%s", bar.c_str(), std::string(pad, ' ').c_str());
    std::fflush(out_);
    barWidth_ = bar.size();
}

StatusLines& StandardErrorLines() {
    static StatusLines lines(stderr);
    return lines;
}
