// The output entry: one call is one export.
#ifndef ZARVO_EXPORT_RUN_OUTPUT_H
#define ZARVO_EXPORT_RUN_OUTPUT_H

#include "export/export_request.h"

// Writes every frame of the export, converted to planar 4:2:0, back to back
// into request->outputPath. Returns 1 when the export finished or the user
// stopped it, 0 when it was refused or failed (after one error box).
int32_t ZARVO_CDECL RunOutput(const ExportRequest* request) noexcept;

#endif
