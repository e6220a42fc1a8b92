// Written from the algorithm's published description (RFC 1321), held to
// its own test strings in the output tests.
#include "tools/zarvo-host/output/md5.h"

#include <cstring>

namespace {

// floor(|sin(i + 1)| * 2^32)
const uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Each round's four left rotations.
const int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// n must stay within 1 to 31, since a shift by 32 is undefined; the values in kShifts run from 4
// to 23.
uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Built byte by byte, so the result does not depend on the machine's byte order or on alignment:
// 01 02 03 04 gives 0x04030201.
uint32_t LittleEndian(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

// pending_ can keep its old bytes, because bytes_ % 64 alone says how many of them count.
void Md5::Reset() {
    state_[0] = 0x67452301;
    state_[1] = 0xefcdab89;
    state_[2] = 0x98badcfe;
    state_[3] = 0x10325476;
    bytes_ = 0;
}

void Md5::Block(const uint8_t* block) {
    uint32_t words[16];
    for (int i = 0; i < 16; ++i) words[i] = LittleEndian(block + 4 * i);
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        uint32_t f;
        int word;
        switch (round) {
        case 0: f = (b & c) | (~b & d); word = i; break;
        case 1: f = (d & b) | (~d & c); word = (5 * i + 1) % 16; break;
        case 2: f = b ^ c ^ d; word = (3 * i + 5) % 16; break;
        default: f = c ^ (b | ~d); word = (7 * i) % 16; break;
        }
        // Unsigned sums wrap modulo 2^32, as MD5 requires. The sum has to be taken before the four
        // variables move along, because it needs the old a and an f made from the old b, c and d.
        const uint32_t sum = a + f + kSines[i] + words[word];
        a = d;
        d = c;
        c = b;
        b += RotateLeft(sum, kShifts[round][i % 4]);
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void Md5::Update(const uint8_t* data, size_t bytes) {
    size_t held = static_cast<size_t>(bytes_ % 64);
    bytes_ += bytes;
    if (held > 0) {
        // Tops up the block left over from earlier calls. With 60 bytes held and 10 given, 4
        // complete the block and the other 6 end up at the front of pending_.
        const size_t part = bytes < 64 - held ? bytes : 64 - held;
        std::memcpy(pending_ + held, data, part);
        data += part;
        bytes -= part;
        held += part;
        if (held < 64) return;
        Block(pending_);
    }
    for (; bytes >= 64; data += 64, bytes -= 64) Block(data);
    std::memcpy(pending_, data, bytes);
}

// Finishing feeds the padding through Update, which advances bytes_, so the message length is
// saved first.
std::string Md5::HexDigest() {
    // A one bit, zeros to 56 bytes into a block, then the length in bits.
    const uint64_t bits = bytes_ * 8;
    uint8_t tail[72] = {0x80};
    const size_t held = static_cast<size_t>(bytes_ % 64);
    // Padding and length must end on a block boundary. With 3 bytes held, pad is 53 and 3 + 53 + 8
    // = 64; with 60 held the length no longer fits, so pad is 60 and the total 128. The longest
    // tail, at 56 held, is 64 + 8 = 72 bytes, the whole array.
    const size_t pad = held < 56 ? 56 - held : 120 - held;
    for (int i = 0; i < 8; ++i) tail[pad + i] = static_cast<uint8_t>(bits >> (8 * i));
    Update(tail, pad + 8);
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (uint32_t word : state_) {
        for (int i = 0; i < 4; ++i) {
            const uint8_t byte = static_cast<uint8_t>(word >> (8 * i));
            hex += kHex[byte >> 4];
            hex += kHex[byte & 15];
        }
    }
    // Framemd5Writer never calls Reset itself, so this is what starts the next frame's digest
    // afresh.
    Reset();
    return hex;
}
