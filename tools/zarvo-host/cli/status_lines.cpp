/*
 * Puts messages and the progress bar into one sink, with barWidth_ holding the bar's width so that
 * the next write can cover it.
 */
#include "tools/zarvo-host/cli/status_lines.h"

void StreamTextSink::Write(const std::string& utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), out_);
    std::fflush(out_);
}

void StatusLines::ClearBar(std::string& text) {
    if (barWidth_ == 0) return;
    text += "\r" + std::string(barWidth_, ' ') + "\r";
    barWidth_ = 0;
}

void StatusLines::Say(const std::string& text) { Line("zarvo-host: " + text); }

void StatusLines::Line(const std::string& text) {
    std::string out;
    // One Write carries both the blanking and the text; without a bar the blanking is empty.
    ClearBar(out);
    out_.Write(out + text + "\n");
}

void StatusLines::Bar(const std::string& bar) {
    // Spaces over what a longer bar before it left.
    const size_t pad = barWidth_ > bar.size() ? barWidth_ - bar.size() : 0;
    out_.Write("\r" + bar + std::string(pad, ' '));
    barWidth_ = bar.size();
}
