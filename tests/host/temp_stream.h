// A stream holding given bytes, read from the start, for the tests of
// zarvo-host's plain code. tmpfile() returns NULL now and then under Wine
// when several programs ask at once, so a named file in the test's own
// folder stands in; a stream that cannot be had at all fails the test.
#ifndef ZARVO_TESTS_HOST_TEMP_STREAM_H
#define ZARVO_TESTS_HOST_TEMP_STREAM_H

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

class TempStream {
public:
    explicit TempStream(const std::string& bytes) {
        file_ = std::tmpfile();
        if (file_ == nullptr) {
            static int made = 0;
            name_ = "temp-stream-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "-" + std::to_string(++made);
            file_ = std::fopen(name_.c_str(), "w+b");
        }
        if (file_ == nullptr) throw std::runtime_error("no temporary stream could be made");
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() || std::fflush(file_) != 0) {
            throw std::runtime_error("the temporary stream took fewer bytes than written");
        }
        std::rewind(file_);
    }
    ~TempStream() {
        std::fclose(file_);
        if (!name_.empty()) std::remove(name_.c_str());
    }
    TempStream(const TempStream&) = delete;
    TempStream& operator=(const TempStream&) = delete;

    FILE* get() const { return file_; }

private:
    FILE* file_ = nullptr;
    std::string name_;
};

#endif
