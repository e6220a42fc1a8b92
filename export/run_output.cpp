// The export job: check the size, take the frame buffer and the file, pull
// and convert every frame, write it, give everything back.
#include "export/run_output.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "convert/frame_converters.h"
#include "export/error_box.h"
#include "export/error_texts.h"

namespace {

bool IsExportableSize(int32_t width, int32_t height) {
    // A zero size would reach the block routine, which needs one block.
    return width > 0 && height > 0 && (width & 15) == 0 && (height & 15) == 0;
}

// Pulls, converts and writes frames until the host's count is reached, the
// user aborts or something fails. Returns the error text, or nullptr.
const char* WriteFrames(const ExportRequest* request, int32_t width, int32_t height,
                        uint8_t* buffer, size_t frameBytes, FILE* file) {
    // frameCount is the host's to change: it is read again for every frame.
    for (int32_t i = 0; i < request->frameCount; ++i) {
        if (request->abortRequested() != 0) return nullptr;
        if (i % 50 == 49) request->reportProgress(i, request->frameCount);
        const void* frame = request->fetchFrame(i, Yuy2FourCc);
        // A host that has no frame to give: stop with a text of our own
        // rather than read through a null pointer.
        if (frame == nullptr) return FrameUnavailableText;
        // The size that was checked and that sized the buffer, whatever the
        // request says now.
        FrameConverters[HasMmx](buffer, static_cast<const uint8_t*>(frame), width, height);
        if (std::fwrite(buffer, 1, frameBytes, file) != frameBytes) return WriteFailedText;
    }
    return nullptr;
}

}  // namespace

int32_t ZARVO_CDECL RunOutput(const ExportRequest* request) noexcept {
    const int32_t width = request->width;
    const int32_t height = request->height;
    if (!IsExportableSize(width, height)) {
        ShowError(SizeNotMultipleOf16Text);
        return 0;
    }

    const int64_t frameBytes = PlanarFrameBytes(width, height);
    if (static_cast<uint64_t>(frameBytes) > std::numeric_limits<size_t>::max()) {
        ShowError(OutOfMemoryText);
        return 0;
    }
    uint8_t* buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(frameBytes)));
    if (buffer == nullptr) {
        ShowError(OutOfMemoryText);
        return 0;
    }

    FILE* file = request->outputPath != nullptr ? std::fopen(request->outputPath, "wb") : nullptr;
    if (file == nullptr) {
        std::free(buffer);
        ShowError(CannotOpenOutputText);
        return 0;
    }

    const char* failure = WriteFrames(request, width, height, buffer,
                                      static_cast<size_t>(frameBytes), file);
    // The last buffered bytes reach the disk only now, and may not fit; some
    // C runtimes do not report that from fclose, so flush first.
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    std::free(buffer);
    if (failure == nullptr && !(flushed && closed)) failure = WriteFailedText;

    // The box comes only now, after fclose, because a failed final flush is
    // known only here; buffer and file are given back before it either way.
    // The partial file stays on disk: it holds every frame written so far.
    // A failed write or a missing frame returns 0, not 1: the export did not
    // produce the file the user asked for, and the host must not say it did.
    if (failure != nullptr) {
        ShowError(failure);
        return 0;
    }
    return 1;
}
