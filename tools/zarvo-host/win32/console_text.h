// Text on standard output and error: UTF-8 bytes into pipes and files, the
// console's own UTF-16 onto a console, so Japanese reads right at any code page.
#ifndef ZARVO_TOOLS_ZARVO_HOST_WIN32_CONSOLE_TEXT_H
#define ZARVO_TOOLS_ZARVO_HOST_WIN32_CONSOLE_TEXT_H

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
