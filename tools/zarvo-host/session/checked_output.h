// OUTPUT as the preflight checked it, and as the plug-in is handed it.
#ifndef ZARVO_TOOLS_ZARVO_HOST_SESSION_CHECKED_OUTPUT_H
#define ZARVO_TOOLS_ZARVO_HOST_SESSION_CHECKED_OUTPUT_H

#include <string>

// The outputPath for OUTPUT "-": '<' and '>' are in no Windows file name,
// so an fopen that were not redirected would fail, not make a file.
inline constexpr char kStdoutName[] = "<standard output>";

struct CheckedOutput {
    std::string ansi;      // OUTPUT in the ANSI code page, as the plug-in takes it
    std::string fifoPath;  // OUTPUT's Unix name when it is a FIFO; "" otherwise
    // The name the system will create or open: trailing dots and spaces
    // dropped, links followed; "" for standard output.
    std::wstring opened;
    bool discard = false;   // NUL, /dev/null: nothing to read back
    bool terminal = false;  // a terminal: only a writer of text may write there
};

#endif
