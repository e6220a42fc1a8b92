/*
 * Plays the host's side of an export: the constructor points the request's callbacks at static
 * functions, which reach their object through one file-wide pointer. A callback first spoils the
 * frame handed out last, then records its call, and only then works out its answer. The request is
 * usable only while its FakeHost lives.
 */
#include "tests/support/fake_host.h"

#include <stdexcept>

#include "convert/frame_converters.h"
#include "tests/support/test_frames.h"

namespace {
FakeHost* installed = nullptr;
}

std::string ToString(const HostCall& call) {
    switch (call.kind) {
    case HostCall::Abort: return "abortRequested()";
    case HostCall::Progress:
        return "reportProgress(" + std::to_string(call.first) + ", " + std::to_string(call.second) + ")";
    case HostCall::Fetch:
        return "fetchFrame(" + std::to_string(call.first) + ", " + std::to_string(call.second) + ")";
    }
    return "?";
}

FakeHost::FakeHost(int32_t width, int32_t height, int32_t frameCount, const std::string& outputPath)
    : outputPath_(outputPath), width_(width), height_(height) {
    if (installed != nullptr) throw std::logic_error("one FakeHost at a time");
    installed = this;
    request.width = width;
    request.height = height;
    request.frameCount = frameCount;
    // Points into the member copy, so the path stays valid as long as the host does.
    request.outputPath = outputPath_.c_str();
    request.abortRequested = &AbortRequested;
    request.reportProgress = &ReportProgress;
    request.fetchFrame = &FetchFrame;
}

FakeHost::~FakeHost() { installed = nullptr; }

std::vector<uint8_t> FakeHost::Frame(int32_t index) const {
    // The seed depends on the index alone: frame 2 always uses 1002.
    return RandomPackedFrame(width_, height_, 1000u + static_cast<uint32_t>(index));
}

void FakeHost::Scribble() {
    // Inverting changes every byte, whatever its value.
    for (uint8_t& b : handedOut_) b = static_cast<uint8_t>(~b);
}

int32_t ZARVO_CDECL FakeHost::AbortRequested() {
    installed->Scribble();
    installed->calls.push_back({HostCall::Abort, 0, 0});
    // The counter advances on every check; the default of -1 never matches.
    return installed->abortCalls_++ == installed->abortOnCall ? installed->abortAnswer : 0;
}

int32_t ZARVO_CDECL FakeHost::ReportProgress(int32_t current, int32_t total) {
    installed->Scribble();
    installed->calls.push_back({HostCall::Progress, current, total});
    return 0;
}

void* ZARVO_CDECL FakeHost::FetchFrame(int32_t index, uint32_t fourCc) {
    FakeHost& host = *installed;
    host.Scribble();
    host.calls.push_back({HostCall::Fetch, index, static_cast<int32_t>(fourCc)});
    if (host.onFetch) host.onFetch(index);
    if (index == host.nullFrameAt) return nullptr;
    // Kept in a member so that the returned pointer outlives this call.
    host.handedOut_ = host.Frame(index);
    return host.handedOut_.data();
}
