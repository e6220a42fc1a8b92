// MD5, for the framemd5 writer: the digest ffmpeg's frame checksums use, so
// that a line of ours and a line of its compare as text.
#ifndef ZARVO_TOOLS_ZARVO_HOST_OUTPUT_MD5_H
#define ZARVO_TOOLS_ZARVO_HOST_OUTPUT_MD5_H

#include <cstddef>
#include <cstdint>
#include <string>

class Md5 {
public:
    Md5() { Reset(); }
    void Reset();
    void Update(const uint8_t* data, size_t bytes);
    // The 32 lowercase hex digits of what was given since the last Reset.
    std::string HexDigest();

private:
    void Block(const uint8_t* block);

    uint32_t state_[4];
    uint64_t bytes_ = 0;  // given since Reset
    uint8_t pending_[64];
};

#endif
