// The one way the plug-in reports an error: a modal box with no owner window,
// the error icon and the caption ErrorCaption. The Windows build shows it
// with MessageBoxA; test builds link a recorder instead.
#ifndef ZARVO_EXPORT_ERROR_BOX_H
#define ZARVO_EXPORT_ERROR_BOX_H

#include <cstdint>

// MB_ICONERROR: the error icon and a single OK button.
constexpr uint32_t ErrorBoxStyle = 0x00000010;

// Blocks until the user dismisses the box. `text` is Shift_JIS.
void ShowError(const char* text);

#endif
