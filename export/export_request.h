// The host's record for one export, as the host lays it out: 32-bit
// little-endian words at fixed byte offsets. The plug-in reads only the
// fields named here; the reserved words belong to the host.
#ifndef ZARVO_EXPORT_EXPORT_REQUEST_H
#define ZARVO_EXPORT_EXPORT_REQUEST_H

#include <cstddef>
#include <cstdint>

// Calls across the host boundary use the platform's default convention for
// plain functions, the caller removing the arguments. Spelled out so that a
// compiler switch for another default cannot change it.
#if defined(_WIN32) && !defined(_WIN64)
#define ZARVO_CDECL __cdecl
#else
#define ZARVO_CDECL
#endif

// Nonzero asks the plug-in to stop (the user cancelled the export).
typedef int32_t(ZARVO_CDECL* AbortRequestedCall)(void);
// (current frame index, total frame count); the result is ignored.
typedef int32_t(ZARVO_CDECL* ReportProgressCall)(int32_t current, int32_t total);
// Frame `index` in the pixel format `fourCc`; the frame belongs to the host.
typedef void*(ZARVO_CDECL* FetchFrameCall)(int32_t index, uint32_t fourCc);

// The pixel format the plug-in asks for: the bytes "YUY2".
constexpr uint32_t Yuy2FourCc = 0x32595559;

struct ExportRequest {
    int32_t reserved0;
    int32_t width;
    int32_t height;
    int32_t reserved12[2];
    int32_t frameCount;
    int32_t reserved24[5];
    const char* outputPath;  // ANSI code page, handed to fopen unchanged
    int32_t reserved48[2];
    AbortRequestedCall abortRequested;
    ReportProgressCall reportProgress;
    int32_t reserved64[2];
    FetchFrameCall fetchFrame;
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(offsetof(ExportRequest, width) == 4, "host layout");
static_assert(offsetof(ExportRequest, height) == 8, "host layout");
static_assert(offsetof(ExportRequest, frameCount) == 20, "host layout");
static_assert(offsetof(ExportRequest, outputPath) == 44, "host layout");
static_assert(offsetof(ExportRequest, abortRequested) == 56, "host layout");
static_assert(offsetof(ExportRequest, reportProgress) == 60, "host layout");
static_assert(offsetof(ExportRequest, fetchFrame) == 72, "host layout");
// The record ends, as far as the plug-in is concerned, after fetchFrame.
static_assert(sizeof(ExportRequest) == 76, "host layout");
#endif

#endif
