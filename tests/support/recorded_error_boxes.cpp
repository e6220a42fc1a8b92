/*
 * Records each error box in one list shared by the whole program, instead of showing it.
 */
#include "tests/support/recorded_error_boxes.h"

#include "export/error_box.h"
#include "export/error_texts.h"

std::vector<RecordedErrorBox>& RecordedErrorBoxes() {
    static std::vector<RecordedErrorBox> boxes;
    return boxes;
}

void ShowError(const char* text) {
    RecordedErrorBoxes().push_back({text, ErrorCaption, ErrorBoxStyle});
}
