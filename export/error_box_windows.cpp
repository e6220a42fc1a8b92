// The error box on Windows.
#include "export/error_box.h"

#include <windows.h>

#include "export/error_texts.h"

static_assert(ErrorBoxStyle == MB_ICONERROR, "the error box shows the error icon");

void ShowError(const char* text) {
    MessageBoxA(nullptr, text, ErrorCaption, ErrorBoxStyle);
}
