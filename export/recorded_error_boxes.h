// The error box of the tests and benchmarks: the text of every box the code
// would show, in order. What the box looks like is checked where MessageBoxA
// is called, in the test host that loads the real module.
#ifndef ZARVO_EXPORT_RECORDED_ERROR_BOXES_H
#define ZARVO_EXPORT_RECORDED_ERROR_BOXES_H

#include <functional>
#include <string>
#include <vector>

std::vector<std::string>& RecordedErrorBoxes();

// Runs at every box, while the code under test waits for the box: a test
// looks there at what the code still holds.
std::function<void()>& OnErrorBox();

#endif
