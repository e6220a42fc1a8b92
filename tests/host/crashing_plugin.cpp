// An output plug-in that writes two whole frames and then faults, reading
// through a null pointer (or as ZARVO_CRASH_WITH names): what zarvo-host
// must end cleanly from, with the count of what was written.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "plugin/output_plugin_table.h"

namespace {

int32_t ZARVO_CDECL CrashAfterTwoFrames(const ExportRequest* request) {
    FILE* out = std::fopen(request->outputPath, "wb");
    if (out == nullptr) return 0;
    const size_t frameBytes = static_cast<size_t>(request->width) * request->height * 3 / 2;
    void* frame = std::calloc(frameBytes, 1);
    for (int32_t i = 0; frame != nullptr && i < 2 && i < request->frameCount; ++i) {
        if (request->fetchFrame(i, Yuy2FourCc) == nullptr) break;
        std::fwrite(frame, 1, frameBytes, out);
    }
    // ZARVO_CRASH_WITH picks the fault, so that each name zarvo-host gives
    // one is held by the fault itself.
    const char* with = std::getenv("ZARVO_CRASH_WITH");
    const std::string fault = with != nullptr ? with : "";
    if (fault == "illegal instruction") __builtin_trap();
    if (fault == "integer division by zero") {
        volatile int seven = 7, zero = 0;
        return seven / zero;
    }
    if (fault == "breakpoint") __debugbreak();
    volatile const int* nowhere = nullptr;
    return *nowhere;
}

const OutputPluginTable kCrashingTable = {0, "crashing", nullptr, "crashes after two frames", 0, 0,
                                          &CrashAfterTwoFrames, {}};

}  // namespace

extern "C" __declspec(dllexport) const OutputPluginTable* ZARVO_CDECL GetOutputPluginTable(void) noexcept {
    return &kCrashingTable;
}
