/*
 * Serves a fixed number of generated frames, drawn on request, so nothing waits on input and the
 * total is known from the start. The pattern takes its memory on construction, which lets opening
 * report a shortage.
 */
#include "tools/zarvo-host/input/pattern_source.h"

#include <exception>

#include "tools/zarvo-host/input/input_format_table.h"

PatternSource::PatternSource(const std::string& name, int32_t width, int32_t height, int32_t count,
                             const std::string& rate)
    : FrameSource(width, height), pattern_(name, width, height), count_(count) {
    shape_.format.rate = rate;
    shape_.knownTotal = count;
}

const uint8_t* PatternSource::Frame(int32_t index) {
    if (index < 0 || index >= count_) return nullptr;
    return pattern_.Frame(index);
}

namespace {

std::unique_ptr<FrameSource> OpenPattern(const SourceInput& input, std::string& error) {
    const HostOptions& o = input.options;
    try {
        // A negative count means none was given and becomes 300; 0 is kept and gives a source
        // without frames.
        return std::make_unique<PatternSource>(o.pattern, o.width, o.height, o.frames >= 0 ? o.frames : 300, o.rate);
    } catch (const std::exception&) {  // bad_alloc, or length_error past what a vector holds
        error = NoMemoryForFrame(o.width, o.height);
        return nullptr;
    }
}

// The pattern is what an export without --input draws.
bool IsPattern(const SourceInput& input) { return input.options.input.empty(); }

}  // namespace

// Without extern a const here would be private to this file, and the format table could not link
// to it.
extern const InputFormatEntry kPatternInput = {"pattern", nullptr, nullptr, nullptr, 0, &IsPattern, &OpenPattern};
