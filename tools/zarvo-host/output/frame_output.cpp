#include "tools/zarvo-host/output/frame_output.h"

#include <algorithm>
#include <cstring>

#include "convert/frame_converters.h"

namespace {

const char kFrameLine[] = "FRAME\n";

}  // namespace

std::string Y4mHeader(int32_t width, int32_t height, const VideoFormat& format) {
    return "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height) + " F" + format.rate + " I" +
           format.interlace + " A" + format.aspect + " C420mpeg2\n";
}

FrameOutput::FrameOutput(const OutputShape& shape)
    : shape_(shape),
      cropping_(shape.width != shape.planeWidth || shape.height != shape.planeHeight),
      planeBytes_(static_cast<size_t>(PlanarFrameBytes(shape.planeWidth, shape.planeHeight))) {
    if (cropping_) {
        plane_.resize(planeBytes_);
        cropped_.resize(static_cast<size_t>(PlanarFrameBytes(shape.width, shape.height)));
    }
}

bool FrameOutput::Emit(const uint8_t* data, size_t bytes, bool frameBytes, const ByteSink& sink) {
    if (failed_) return false;
    const size_t took = bytes > 0 ? sink(data, bytes) : 0;
    if (frameBytes) frameBytesWritten_ += static_cast<int64_t>(took);
    failed_ = took != bytes;
    return !failed_;
}

bool FrameOutput::Start(const ByteSink& sink) {
    if (!shape_.y4m) return true;
    const std::string header = Y4mHeader(shape_.width, shape_.height, shape_.format);
    return Emit(reinterpret_cast<const uint8_t*>(header.data()), header.size(), false, sink);
}

bool FrameOutput::Take(const uint8_t* data, size_t bytes, const ByteSink& sink) {
    if (failed_) return false;
    if (cropping_) return TakeCropped(data, bytes, sink);
    if (!shape_.y4m) return Emit(data, bytes, true, sink);
    return TakeWhole(data, bytes, sink);
}

// YUV4MPEG2 at the plug-in's own size: a FRAME line at every boundary, the
// frame bytes passed through as they come.
bool FrameOutput::TakeWhole(const uint8_t* data, size_t bytes, const ByteSink& sink) {
    while (bytes > 0) {
        if (inFrame_ == 0 &&
            !Emit(reinterpret_cast<const uint8_t*>(kFrameLine), sizeof kFrameLine - 1, false, sink)) {
            return false;
        }
        const size_t part = std::min(bytes, planeBytes_ - inFrame_);
        if (!Emit(data, part, true, sink)) return false;
        inFrame_ = (inFrame_ + part) % planeBytes_;
        data += part;
        bytes -= part;
    }
    return true;
}

// The plug-in's frame, cropped and written: straight from its call when the
// call holds it whole, as the plug-in's calls do, else gathered first.
bool FrameOutput::TakeCropped(const uint8_t* data, size_t bytes, const ByteSink& sink) {
    while (bytes > 0) {
        if (inFrame_ == 0 && bytes >= planeBytes_) {
            if (!EmitCropped(data, sink)) return false;
            data += planeBytes_;
            bytes -= planeBytes_;
            continue;
        }
        const size_t part = std::min(bytes, planeBytes_ - inFrame_);
        std::memcpy(plane_.data() + inFrame_, data, part);
        inFrame_ += part;
        data += part;
        bytes -= part;
        if (inFrame_ < planeBytes_) break;
        inFrame_ = 0;
        if (!EmitCropped(plane_.data(), sink)) return false;
    }
    return true;
}

bool FrameOutput::EmitCropped(const uint8_t* plane, const ByteSink& sink) {
    if (shape_.y4m && !Emit(reinterpret_cast<const uint8_t*>(kFrameLine), sizeof kFrameLine - 1, false, sink)) {
        return false;
    }
    if (shape_.width != shape_.planeWidth) {
        Crop(plane);
        return Emit(cropped_.data(), cropped_.size(), true, sink);
    }
    // Only rows to drop: each plane's first rows are its cropped self.
    const size_t inLuma = static_cast<size_t>(shape_.planeWidth) * shape_.planeHeight;
    const size_t inChroma = inLuma / 4;
    const size_t luma = static_cast<size_t>(shape_.width) * shape_.height;
    const size_t chroma = luma / 4;
    return Emit(plane, luma, true, sink) && Emit(plane + inLuma, chroma, true, sink) &&
           Emit(plane + inLuma + inChroma, chroma, true, sink);
}

// Each plane's top-left corner, row by row: every chroma row of the padded
// frame comes from one row pair alone, so this is the frame the conversion
// gives the unpadded input.
void FrameOutput::Crop(const uint8_t* plane) {
    const ptrdiff_t inW = shape_.planeWidth, inH = shape_.planeHeight, outW = shape_.width, outH = shape_.height;
    const uint8_t* in = plane;
    uint8_t* out = cropped_.data();
    for (ptrdiff_t y = 0; y < outH; ++y) std::memcpy(out + y * outW, in + y * inW, static_cast<size_t>(outW));
    in += inW * inH;
    out += outW * outH;
    for (int plane = 0; plane < 2; ++plane) {
        for (ptrdiff_t y = 0; y < outH / 2; ++y) {
            std::memcpy(out + y * (outW / 2), in + y * (inW / 2), static_cast<size_t>(outW / 2));
        }
        in += (inW / 2) * (inH / 2);
        out += (outW / 2) * (outH / 2);
    }
}
