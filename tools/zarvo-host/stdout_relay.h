// OUTPUT "-": a named pipe that the plug-in opens as an ordinary path, and a
// thread that copies whatever comes through it to standard output.
#ifndef ZARVO_TOOLS_HOST_STDOUT_RELAY_H
#define ZARVO_TOOLS_HOST_STDOUT_RELAY_H

#include <windows.h>

#include <cstdint>
#include <string>
#include <thread>

class StdoutRelay {
public:
    StdoutRelay() = default;
    ~StdoutRelay() { Finish(); }
    StdoutRelay(const StdoutRelay&) = delete;
    StdoutRelay& operator=(const StdoutRelay&) = delete;

    // Creates the pipe and starts copying. False with the reason.
    bool Start(std::string& error);
    // The pipe's name, for the plug-in's outputPath (plain ASCII).
    const std::string& path() const { return path_; }
    // Waits until everything the plug-in wrote has gone to standard output,
    // or the reader has gone away.
    void Finish();
    // Standard output's reader closed its end; the plug-in's next write
    // after that fails.
    bool readerGone() const { return readerGone_; }

private:
    void Copy();

    std::string path_;
    HANDLE pipe_ = INVALID_HANDLE_VALUE;
    std::thread thread_;
    volatile bool readerGone_ = false;
};

#endif
