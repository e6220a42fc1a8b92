// The error box on Windows.
#include "export/error_box.h"

#include <windows.h>

#include "export/error_texts.h"

void ShowError(const char* text) {
    MessageBoxA(nullptr, text, ErrorCaption, MB_ICONERROR);
}
