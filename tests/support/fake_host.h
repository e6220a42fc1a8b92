// A host for export tests: it hands out generated YUY2 frames and records
// every callback with its arguments, in order. Host callbacks carry no
// context, so one FakeHost is installed at a time.
#ifndef ZARVO_TESTS_SUPPORT_FAKE_HOST_H
#define ZARVO_TESTS_SUPPORT_FAKE_HOST_H

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "export/export_request.h"

struct HostCall {
    enum Kind { Abort, Progress, Fetch } kind;
    int32_t first;   // progress: current; fetch: index
    int32_t second;  // progress: total; fetch: format
    bool operator==(const HostCall& o) const {
        return kind == o.kind && first == o.first && second == o.second;
    }
};
std::string ToString(const HostCall& call);
inline std::ostream& operator<<(std::ostream& out, const HostCall& call) { return out << ToString(call); }

class FakeHost {
public:
    FakeHost(int32_t width, int32_t height, int32_t frameCount, const std::string& outputPath);
    ~FakeHost();
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    ExportRequest request{};
    std::vector<HostCall> calls;

    int32_t abortOnCall = -1;      // the abort check with this 0-based number says yes
    int32_t abortAnswer = 1;       // and answers this: any nonzero value means stop
    int32_t nullFrameAt = -1;      // fetchFrame returns nullptr for this index
    std::function<void(int32_t index)> onFetch;  // runs before a frame is handed out

    // The size the host was made with, whatever the request says now.
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }

    // The frame the host hands out for `index`: the same bytes every time.
    std::vector<uint8_t> Frame(int32_t index) const;

private:
    static int32_t ZARVO_CDECL AbortRequested();
    static int32_t ZARVO_CDECL ReportProgress(int32_t current, int32_t total);
    static void* ZARVO_CDECL FetchFrame(int32_t index, uint32_t fourCc);
    // The previous frame is scribbled over at every callback: the plug-in
    // must have read it completely before calling the host again.
    void Scribble();

    std::string outputPath_;
    int32_t width_, height_;
    int32_t abortCalls_ = 0;
    std::vector<uint8_t> handedOut_;
};

#endif
