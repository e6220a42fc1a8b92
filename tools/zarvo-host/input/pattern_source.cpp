#include "tools/zarvo-host/input/pattern_source.h"

#include <exception>

#include "tools/zarvo-host/input/frame_readers.h"

PatternFrames::PatternFrames(const std::string& name, int32_t width, int32_t height, int32_t count,
                             const std::string& rate)
    : FrameSource(width, height), pattern_(name, width, height), count_(count) {
    format_.rate = rate;
}

const uint8_t* PatternFrames::Frame(int32_t index) {
    if (index < 0 || index >= count_) return nullptr;
    return pattern_.Frame(index);
}

namespace {

std::unique_ptr<FrameSource> OpenPattern(const SourceInput& input, std::string& error) {
    const HostOptions& o = input.options;
    try {
        return std::make_unique<PatternFrames>(o.pattern, o.width, o.height, o.frames >= 0 ? o.frames : 300, o.rate);
    } catch (const std::exception&) {  // bad_alloc, or length_error past what a vector holds
        error = NoMemoryForFrame(o.width, o.height);
        return nullptr;
    }
}

}  // namespace

extern const ReaderEntry kPatternReader = {"pattern", nullptr, &OpenPattern};
