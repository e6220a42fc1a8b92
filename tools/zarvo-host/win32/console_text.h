// Text on standard output and error: UTF-8 bytes into pipes and files, the
// console's own UTF-16 onto a console, so Japanese reads right at any code page.
#ifndef ZARVO_TOOLS_ZARVO_HOST_WIN32_CONSOLE_TEXT_H
#define ZARVO_TOOLS_ZARVO_HOST_WIN32_CONSOLE_TEXT_H

#include <windows.h>

#include <cstdio>
#include <string>

#include "tools/zarvo-host/cli/status_lines.h"

class ConsoleTextSink : public TextSink {
public:
    // `stream` is stdout or stderr.
    explicit ConsoleTextSink(FILE* stream) : stream_(stream) {}
    void Write(const std::string& utf8) override;

    // The system's error of the first write that failed; 0 while none has.
    DWORD failure() const { return failure_; }
    // Whether a write went through before the first that failed: a reader
    // that took lines and went (| head -1) stopped where it wanted.
    bool tookSome() const { return tookSome_; }

private:
    // Under Wine, a console in a locale that is not UTF-8 shows what its
    // character set lacks as '?': said once, in words it can show.
    void NoteUnshownText(const std::string& utf8);

    FILE* stream_;
    DWORD failure_ = 0;
    bool tookSome_ = false;
    bool noted_ = false;
};

// Standard output's writer, for --help, --about and --version.
ConsoleTextSink& StandardOutputText();

#endif
