/*
 * Takes the plug-in's planar 4:2:0 output in pieces of any size, finds the frame boundaries in it
 * and passes each frame to the format's writer, cropped when the stream is smaller than the
 * plug-in's frame. The writer calls back into Bytes, FrameBytes and FrameLine, which send
 * everything to the sink. The first short write sets failed_, and from then on every call that
 * would write returns false.
 */
#include "tools/zarvo-host/output/frame_cutter.h"

#include <algorithm>
#include <cstring>

#include "convert/frame_converters.h"

FrameCutter::FrameCutter(const OutputShape& shape, ByteSink sink)
    : shape_(shape),
      sink_(std::move(sink)),
      writer_(shape.writer->make(shape.stream)),
      cropping_(shape.stream.width != shape.planeWidth || shape.stream.height != shape.planeHeight),
      planeBytes_(static_cast<size_t>(PlanarFrameBytes(shape.planeWidth, shape.planeHeight))) {
    // The buffers exist only when cropping; otherwise no frame is copied here.
    if (cropping_) {
        plane_.resize(planeBytes_);
        cropped_.resize(static_cast<size_t>(PlanarFrameBytes(shape.stream.width, shape.stream.height)));
    }
}

bool FrameCutter::Bytes(const uint8_t* data, size_t bytes) {
    if (failed_) return false;
    // Zero bytes succeed without calling the sink.
    const size_t took = bytes > 0 ? sink_(data, bytes) : 0;
    failed_ = took != bytes;
    return !failed_;
}

bool FrameCutter::FrameBytes(const uint8_t* data, size_t bytes) {
    if (failed_) return false;
    const size_t took = bytes > 0 ? sink_(data, bytes) : 0;
    // Counted before the check, so the part of a short write that did get out is included.
    frameBytesWritten_ += static_cast<int64_t>(took);
    failed_ = took != bytes;
    return !failed_;
}

bool FrameCutter::FrameLine(const uint8_t* data, size_t bytes, size_t frameBytes) {
    if (!Bytes(data, bytes)) return false;
    // Adds the frameBytes the writer names, not the length of the data sent, and only once the
    // data is out whole.
    frameBytesWritten_ += static_cast<int64_t>(frameBytes);
    return true;
}

bool FrameCutter::Start() { return !failed_ && writer_->Start(*this); }
bool FrameCutter::End() { return !failed_ && writer_->End(*this); }

bool FrameCutter::Take(const uint8_t* data, size_t bytes) {
    if (failed_) return false;
    return cropping_ ? TakeCropped(data, bytes) : TakeWhole(data, bytes);
}

// At the plug-in's own size the bytes pass through as they come.
bool FrameCutter::TakeWhole(const uint8_t* data, size_t bytes) {
    while (bytes > 0) {
        if (inFrame_ == 0 && !writer_->BeginFrame(*this)) return false;
        // A part never crosses a frame's end. With planeBytes_ at 384 and a call of 500 bytes at a
        // frame's start, 384 finish that frame, then BeginFrame runs again and 116 open the next,
        // leaving inFrame_ at 116.
        const size_t part = std::min(bytes, planeBytes_ - inFrame_);
        if (!writer_->FrameBytes(data, part, *this)) return false;
        inFrame_ = (inFrame_ + part) % planeBytes_;
        if (inFrame_ == 0) ++framesTaken_;
        data += part;
        bytes -= part;
    }
    return true;
}

// The plug-in's frame, cropped and written: straight from its call when the
// call holds it whole, as the plug-in's calls do, else gathered first.
bool FrameCutter::TakeCropped(const uint8_t* data, size_t bytes) {
    while (bytes > 0) {
        // Only when nothing is gathered yet; otherwise these bytes first have to complete the
        // frame begun in plane_.
        if (inFrame_ == 0 && bytes >= planeBytes_) {
            if (!EmitCropped(data)) return false;
            data += planeBytes_;
            bytes -= planeBytes_;
            continue;
        }
        const size_t part = std::min(bytes, planeBytes_ - inFrame_);
        std::memcpy(plane_.data() + inFrame_, data, part);
        inFrame_ += part;
        data += part;
        bytes -= part;
        // The call is used up mid-frame; what was gathered waits in plane_ for the next one.
        if (inFrame_ < planeBytes_) break;
        inFrame_ = 0;
        if (!EmitCropped(plane_.data())) return false;
    }
    return true;
}

bool FrameCutter::EmitCropped(const uint8_t* plane) {
    if (!writer_->BeginFrame(*this) || !EmitCroppedBytes(plane)) return false;
    ++framesTaken_;
    return true;
}

bool FrameCutter::EmitCroppedBytes(const uint8_t* plane) {
    const int32_t width = shape_.stream.width, height = shape_.stream.height;
    if (width != shape_.planeWidth) {
        Crop(plane);
        return writer_->FrameBytes(cropped_.data(), cropped_.size(), *this);
    }
    // Only rows to drop: each plane's first rows are its cropped self.
    const size_t inLuma = static_cast<size_t>(shape_.planeWidth) * shape_.planeHeight;
    // For 64x64 cut to 64x60, the writer gets 3840 bytes from 0, 960 from 4096 and 960 from 5120:
    // the offsets follow the padded frame, the lengths the cropped one.
    const size_t inChroma = inLuma / 4;
    const size_t luma = static_cast<size_t>(width) * height;
    const size_t chroma = luma / 4;
    return writer_->FrameBytes(plane, luma, *this) && writer_->FrameBytes(plane + inLuma, chroma, *this) &&
           writer_->FrameBytes(plane + inLuma + inChroma, chroma, *this);
}

// Each plane's top-left corner, row by row: every chroma row of the padded
// frame comes from one row pair alone, so this is the frame the conversion
// gives the unpadded input.
void FrameCutter::Crop(const uint8_t* plane) {
    const ptrdiff_t inW = shape_.planeWidth, inH = shape_.planeHeight;
    const ptrdiff_t outW = shape_.stream.width, outH = shape_.stream.height;
    const uint8_t* in = plane;
    uint8_t* out = cropped_.data();
    for (ptrdiff_t y = 0; y < outH; ++y) std::memcpy(out + y * outW, in + y * inW, static_cast<size_t>(outW));
    in += inW * inH;
    out += outW * outH;
    // Both chroma planes have half the width and height. From 96x64 to 90x60, each gives 30 rows
    // of 45 bytes, taken from rows 48 bytes apart. The input then moves on by its full padded
    // plane, so the dropped rows are skipped too.
    for (int chroma = 0; chroma < 2; ++chroma) {
        for (ptrdiff_t y = 0; y < outH / 2; ++y) {
            std::memcpy(out + y * (outW / 2), in + y * (inW / 2), static_cast<size_t>(outW / 2));
        }
        in += (inW / 2) * (inH / 2);
        out += (outW / 2) * (outH / 2);
    }
}
