// The one way the export reports an error: a modal box that blocks until the
// user dismisses it. The Windows build shows it with MessageBoxA (no owner
// window, the error icon, the caption ErrorCaption); test builds link a
// recorder instead.
#ifndef ZARVO_EXPORT_ERROR_BOX_H
#define ZARVO_EXPORT_ERROR_BOX_H

// `text` is Shift_JIS.
void ShowError(const char* text);

#endif
