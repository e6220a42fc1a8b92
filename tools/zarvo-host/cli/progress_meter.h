// The export's progress: a bar redrawn in place on a terminal, and the
// summary line at the end, both through the status lines.
#ifndef ZARVO_TOOLS_ZARVO_HOST_CLI_PROGRESS_METER_H
#define ZARVO_TOOLS_ZARVO_HOST_CLI_PROGRESS_METER_H

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "tools/zarvo-host/cli/status_lines.h"

class ProgressMeter {
public:
    // Silent: the summary only. Bar: the bar drawn in place as frames go, on
    // a terminal `columns` wide. Lines: a line at most once a second, for a
    // log. `total` < 0 when the count is not known ahead (a stream);
    // `fraction` then estimates how far it is.
    enum class Mode { Silent, Bar, Lines };
    // Seconds since the meter began: the steady clock's, or a test's own.
    using SecondsClock = std::function<double()>;
    ProgressMeter(StatusLines& lines, Mode mode, int32_t total, int columns = 80, SecondsClock clock = nullptr);

    // `frames` handed to the plug-in so far; `fraction` 0..1, or < 0 unknown.
    void Update(int32_t frames, double fraction = -1);
    // The closing line: "<outcome>: N frames in S s (F fps)".
    void Finish(int32_t frames, const std::string& outcome);

    // "150/300  50%  50.0 fps  0:03 left", or "40 frames  20.0 fps": the
    // rate from `timedFrames` (all of `frames` when < 0) in `seconds`;
    // neither rate nor time left before a second of them.
    static std::string Words(int32_t frames, int32_t total, double fraction, double seconds,
                             int32_t timedFrames = -1);
    // The bar line for the given state, without the leading carriage return,
    // narrower than `columns`.
    static std::string Line(int32_t frames, int32_t total, double fraction, double seconds, int columns = 80,
                            int32_t timedFrames = -1);
    static constexpr double kSecondsBeforeEstimates = 1.0;

private:
    double Seconds() const { return clock_(); }

    StatusLines& lines_;
    Mode mode_;
    int32_t total_;
    int columns_;
    SecondsClock clock_;
    double lastDraw_ = -1;
    int32_t framesBefore_ = -1;  // frames before the clock of the estimates started
    double firstFrame_ = 0;
};

#endif
