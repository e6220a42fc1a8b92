// Every line zarvo-host writes to standard error goes through here: its own
// messages with the "zarvo-host: " prefix, the lines it passes on as they
// are (the summary, the plug-in's boxes, the size line), and the progress
// bar drawn in place. A line that follows the bar replaces it, so that no
// line lands in the middle of a bar; each is flushed at once.
#ifndef ZARVO_TOOLS_HOST_CLI_STATUS_LINES_H
#define ZARVO_TOOLS_HOST_CLI_STATUS_LINES_H

#include <cstdio>
#include <string>

class StatusLines {
public:
    explicit StatusLines(FILE* out) : out_(out) {}

    // "zarvo-host: text"
    void Say(const std::string& text);
    // The text as it is, on a line of its own.
    void Line(const std::string& text);
    // The bar, drawn over the last one; no line end.
    void Bar(const std::string& bar);

private:
    void ClearBar();

    FILE* out_;
    size_t barWidth_ = 0;
};

// The one writer of standard error.
StatusLines& StandardErrorLines();

#endif
