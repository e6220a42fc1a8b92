// A path to write to whose reader takes a set number of bytes and then goes
// away, as a full disk or a closed pipe would: writes past that point fail,
// partway through an export. A FIFO natively, a named pipe on Windows.
#ifndef ZARVO_TESTS_SUPPORT_LIMITED_READER_H
#define ZARVO_TESTS_SUPPORT_LIMITED_READER_H

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

class LimitedReader {
public:
    explicit LimitedReader(size_t bytes);
    ~LimitedReader();
    LimitedReader(const LimitedReader&) = delete;
    LimitedReader& operator=(const LimitedReader&) = delete;

    const std::string& path() const { return path_; }
    // What the reader took before it went away; waits until it has.
    const std::vector<uint8_t>& Received();

private:
    void Read(size_t bytes);

    std::string path_;
    std::vector<uint8_t> received_;
    std::thread reader_;
};

#endif
