// The one way onto standard error: zarvo-host's messages, the lines it passes
// on, and the progress bar, which a following line replaces.
#ifndef ZARVO_TOOLS_ZARVO_HOST_CLI_STATUS_LINES_H
#define ZARVO_TOOLS_ZARVO_HOST_CLI_STATUS_LINES_H

#include <cstdio>
#include <string>

// Where UTF-8 text goes: a stream's bytes, or what the platform makes of
// them (a console is written in its own characters).
class TextSink {
public:
    virtual ~TextSink() = default;
    virtual void Write(const std::string& utf8) = 0;
};

// The bytes as they are, flushed.
class StreamTextSink : public TextSink {
public:
    explicit StreamTextSink(FILE* out) : out_(out) {}
    void Write(const std::string& utf8) override;

private:
    FILE* out_;
};

class StatusLines {
public:
    explicit StatusLines(TextSink& out) : out_(out) {}

    // "zarvo-host: text"
    void Say(const std::string& text);
    // The text as it is, on a line of its own.
    void Line(const std::string& text);
    // The bar, drawn over the last one; no line end.
    void Bar(const std::string& bar);

private:
    void ClearBar(std::string& text);

    TextSink& out_;
    size_t barWidth_ = 0;
};

// The one writer of standard error; the platform's own (win32/console_text).
StatusLines& StandardErrorLines();

#endif
