// A frame's whole path on arbitrary YUV4MPEG2 bytes: the table of input formats,
// --pad, the conversion, the cutter and its crop, and each writer. What
// comes out is held against the input's own planes read by position (4:2:0
// chroma as it is, 4:2:2 chroma the rounded mean of each row pair), the
// header written read back to the picture's size, rate, aspect and siting,
// and the bytes counted against the frames. The two row packers are held
// against each other on the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "convert/frame_converters.h"
#include "tools/zarvo-host/input/input_format_table.h"
#include "tools/zarvo-host/input/yuy2_packing.h"
#include "tools/zarvo-host/output/frame_cutter.h"
#include "tools/zarvo-host/output/md5.h"
#include "tools/zarvo-host/output/writer_table.h"

namespace {

// Traps instead of using assert, so a broken expectation stops the fuzzer even in a build that
// defines NDEBUG.
void Check(bool holds) {
    if (!holds) __builtin_trap();
}

// Cuts the input into three runs of 2, 1 and 1 bytes per pixel pair, which together never pass
// `size`: 23 bytes give 5 pairs, read from offsets 0, 10 and 15, and the last 3 bytes go unused.
// Without an SSE2 packer there is nothing to compare.
void PackersAgree(const uint8_t* data, size_t size) {
    const ptrdiff_t pairs = static_cast<ptrdiff_t>(size / 4);
    if (kRowPackers.sse2 == nullptr || pairs == 0) return;
    std::vector<uint8_t> plain(4 * pairs), sse2(4 * pairs);
    kRowPackers.plain(data, data + 2 * pairs, data + 3 * pairs, pairs, plain.data());
    kRowPackers.sse2(data, data + 2 * pairs, data + 3 * pairs, pairs, sse2.data());
    Check(plain == sse2);
}

// The input's frames by position, as 4:2:0 planes: what the plug-in must
// give back of each.
std::vector<std::vector<uint8_t>> PlanesByPosition(const std::string& stream, int32_t w, int32_t h, bool is420) {
    std::vector<std::vector<uint8_t>> frames;
    size_t at = stream.find('\n') + 1;
    // `chroma` is the size of one chroma plane: a 4:2:2 plane has h rows, a 4:2:0 plane h / 2.
    const size_t luma = static_cast<size_t>(w) * h, chroma = static_cast<size_t>(w / 2) * (is420 ? h / 2 : h);
    while (at < stream.size()) {
        const size_t end = stream.find('\n', at);
        // Only the first five characters are compared, so a frame line may carry parameters up to
        // its newline.
        if (end == std::string::npos || stream.compare(at, 5, "FRAME") != 0) break;
        at = end + 1;
        // `at` is at most stream.size() here, so the unsigned subtraction cannot wrap. A frame cut
        // short by the end of the input is not expected back.
        if (stream.size() - at < luma + 2 * chroma) break;
        std::vector<uint8_t> planes(stream.begin() + at, stream.begin() + at + luma);
        for (int plane = 0; plane < 2; ++plane) {
            const uint8_t* c = reinterpret_cast<const uint8_t*>(stream.data()) + at + luma + plane * chroma;
            for (int32_t r = 0; r < h / 2; ++r) {
                for (int32_t m = 0; m < w / 2; ++m) {
                    const size_t half = static_cast<size_t>(w / 2);
                    // For 4:2:2, output row r averages input rows 2r and 2r + 1, halves rounding
                    // up: 10 and 11 give (10 + 11 + 1) / 2 = 11.
                    planes.push_back(is420 ? c[r * half + m]
                                           : static_cast<uint8_t>((c[2 * r * half + m] + c[(2 * r + 1) * half + m] + 1) / 2));
                }
            }
        }
        frames.push_back(planes);
        at += luma + 2 * chroma;
    }
    return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PackersAgree(data, size);
    if (size < 2) return 0;
    // The first byte picks the run: bit 0 padding, bit 1 y4m, otherwise bit 2 framemd5 or raw, bit
    // 3 the converter, bit 4 rateGiven. 0x0D means padding, framemd5, converter 1 and no given
    // rate.
    const bool pad = (data[0] & 1) != 0;
    const WriterEntry* writer = WriterNamed(data[0] & 2 ? "y4m" : data[0] & 4 ? "framemd5" : "raw");
    const FrameConverter convert = FrameConverters[(data[0] >> 3) & 1];
    const std::string stream(reinterpret_cast<const char*>(data + 1), size - 1);
    // The file reads straight from the memory of `stream`, which therefore has to stay alive and
    // unchanged while the file is open.
    FILE* file = fmemopen(const_cast<char*>(stream.data()), stream.size(), "rb");
    if (file == nullptr) return 0;
    HostOptions options;
    options.input = "fuzz.y4m";
    options.rate = "30000:1001";
    options.rateGiven = (data[0] & 16) != 0;
    std::string error;
    // Input that is turned down is an ordinary outcome for arbitrary bytes, so it ends the run
    // without a trap.
    std::unique_ptr<FrameSource> source = OpenFrameSource(options, file, static_cast<int64_t>(stream.size()), error);
    if (source == nullptr) {
        std::fclose(file);
        return 0;
    }
    // Copied before `source` may be replaced by the padded one: the expected planes and the
    // written header follow this size, the conversion the padded one.
    const SourceShape picture = source->shape();
    if (pad && picture.width % 2 == 0 && picture.height % 2 == 0) source = PadForPlugin(std::move(source), error);
    // The plug-in takes multiples of 16 only.
    if (source == nullptr || source->width() % 16 != 0 || source->height() % 16 != 0) {
        std::fclose(file);
        return 0;
    }
    const OutputShape shape{source->width(), source->height(),
                            OutputStream{picture.width, picture.height, picture.format}, writer};
    std::string out;
    // The sink accepts every byte, so each Check on the cutter below expects success.
    FrameCutter cutter(shape, [&out](const uint8_t* bytes, size_t n) {
        out.append(reinterpret_cast<const char*>(bytes), n);
        return n;
    });
    Check(cutter.Start());
    const size_t header = out.size();
    std::vector<uint8_t> planar(static_cast<size_t>(PlanarFrameBytes(source->width(), source->height())));
    int32_t frames = 0;
    // `frames` outlives the loop because a null frame can end it before frameCount(); later checks
    // use the number really taken.
    for (; frames < source->frameCount(); ++frames) {
        const uint8_t* frame = source->Frame(frames);
        if (frame == nullptr) break;
        convert(planar.data(), frame, source->width(), source->height());
        Check(cutter.Take(planar.data(), planar.size()));
        source->ReadAhead();
    }
    Check(cutter.End());
    std::fclose(file);

    const bool is420 = picture.format.source != "422";
    const std::vector<std::vector<uint8_t>> expected = PlanesByPosition(stream, picture.width, picture.height, is420);
    // Fewer frames than expected are accepted, more are not; this also keeps expected[i] in range
    // below.
    Check(static_cast<size_t>(frames) <= expected.size());
    const size_t frameBytes = static_cast<size_t>(PlanarFrameBytes(picture.width, picture.height));
    // Holds for every writer, so the counter covers picture bytes, not FRAME lines or digest text.
    Check(cutter.frameBytesWritten() == static_cast<int64_t>(frames) * static_cast<int64_t>(frameBytes));
    Check(cutter.framesTaken() == frames);
    std::string body = out.substr(header);
    if (std::strcmp(writer->name, "y4m") == 0) {
        std::istringstream fields(out.substr(0, header));
        std::string field;
        std::vector<std::string> words;
        while (fields >> field) words.push_back(field);
        // The size test comes first so that the indexing is valid; words[4] is not compared.
        Check(words.size() >= 7 && words[0] == "YUV4MPEG2" && words[1] == "W" + std::to_string(picture.width) &&
              words[2] == "H" + std::to_string(picture.height) && words[3] == "F" + picture.format.rate &&
              words[5] == "A" + picture.format.aspect && words[6] == "C" + picture.format.chroma);
        std::string frameless;
        // Each step skips the 6 bytes of "FRAME\n" and one picture. substr shortens a truncated
        // last frame, which the size check below then catches.
        for (size_t at = 0; at < body.size(); at += 6 + frameBytes) {
            Check(body.compare(at, 6, "FRAME\n") == 0);
            frameless += body.substr(at + 6, frameBytes);
        }
        body = frameless;
    }
    if (std::strcmp(writer->name, "framemd5") == 0) {
        std::istringstream lines(body);
        std::string line;
        for (int32_t i = 0; i < frames; ++i) {
            Check(static_cast<bool>(std::getline(lines, line)));
            Md5 md5;
            md5.Update(expected[i].data(), expected[i].size());
            // Only the digest that ends the line is compared; the length test keeps the
            // subtraction from wrapping.
            Check(line.size() > 32 && line.substr(line.size() - 32) == md5.HexDigest());
        }
        // One line per frame and no more.
        Check(!std::getline(lines, line));
        return 0;
    }
    // Has to precede the loop: it keeps memcmp inside `body`.
    Check(body.size() == static_cast<size_t>(frames) * frameBytes);
    for (int32_t i = 0; i < frames; ++i) {
        Check(std::memcmp(body.data() + static_cast<size_t>(i) * frameBytes, expected[i].data(), frameBytes) == 0);
    }
    return 0;
}
