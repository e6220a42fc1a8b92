// A console reporter that also keeps each run's time per iteration, so that a
// benchmark program can print ratios measured in the same run.
#ifndef ZARVO_BENCH_TIMING_REPORTER_H
#define ZARVO_BENCH_TIMING_REPORTER_H

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class TimingReporter : public benchmark::ConsoleReporter {
public:
    // Plain table, no colour: the figures are meant to be copied.
    TimingReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                seconds_[run.benchmark_name()] = run.real_accumulated_time / run.iterations;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Seconds per iteration of the run named `name` ("BM_Mmx/1920/1088"),
    // or 0 when it did not run.
    double Seconds(const std::string& name) const {
        const auto it = seconds_.find(name);
        return it == seconds_.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> seconds_;
};

#endif
