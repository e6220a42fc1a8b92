// The test builds' error box: every box the code would show, in order.
#ifndef ZARVO_TESTS_SUPPORT_RECORDED_ERROR_BOXES_H
#define ZARVO_TESTS_SUPPORT_RECORDED_ERROR_BOXES_H

#include <cstdint>
#include <string>
#include <vector>

struct RecordedErrorBox {
    std::string text;
    std::string caption;
    uint32_t style;
};

std::vector<RecordedErrorBox>& RecordedErrorBoxes();

#endif
