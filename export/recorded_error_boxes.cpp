/*
 * Records error boxes instead of showing them: ShowError first runs the hook, if set, then appends
 * the text.
 */
#include "export/recorded_error_boxes.h"

#include "export/error_box.h"

std::vector<std::string>& RecordedErrorBoxes() {
    static std::vector<std::string> boxes;
    return boxes;
}

std::function<void()>& OnErrorBox() {
    static std::function<void()> hook;
    return hook;
}

void ShowError(const char* text) {
    if (OnErrorBox()) OnErrorBox()();
    RecordedErrorBoxes().push_back(text);
}
