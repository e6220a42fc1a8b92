// Text on standard output and error as the user's screen shows it. Into a
// pipe or a file the UTF-8 bytes go as they are; onto a console they go as
// UTF-16 through the console's own call, so that Japanese reads right
// whatever the console's code page (a Japanese Windows console at 932, Wine
// under ja_JP.UTF-8 or C.UTF-8).
#ifndef ZARVO_TOOLS_HOST_WIN32_CONSOLE_TEXT_H
#define ZARVO_TOOLS_HOST_WIN32_CONSOLE_TEXT_H

#include <cstdio>
#include <string>

#include "tools/zarvo-host/cli/status_lines.h"

class ConsoleTextSink : public TextSink {
public:
    // `stream` is stdout or stderr.
    explicit ConsoleTextSink(FILE* stream) : stream_(stream) {}
    void Write(const std::string& utf8) override;

private:
    FILE* stream_;
};

// Standard output's writer, for --help, --about and --version.
TextSink& StandardOutputText();

#endif
