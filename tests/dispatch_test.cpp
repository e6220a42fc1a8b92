// Which entry of FrameConverters an export runs, seen from outside: this
// program links converters that note each call and mark the frame with a
// byte of their own, and drives exports through RunOutput and through the
// table that GetOutputPluginTable returns.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "convert/frame_converters.h"
#include "export/run_output.h"
#include "plugin/output_plugin_table.h"
#include "tests/support/counting_converters.h"
#include "tests/support/fake_host.h"
#include "export/recorded_error_boxes.h"
#include "tests/support/temp_files.h"

namespace {

struct DispatchCase {
    const char* name;
    int32_t hasMmx;  // -1: whatever GetOutputPluginTable finds
    bool throughTheTable;
    char letter;
    uint8_t mark;
};

void PrintTo(const DispatchCase& c, std::ostream* out) { *out << c.name; }

class Dispatch : public testing::TestWithParam<DispatchCase> {
protected:
    void SetUp() override {
        ConversionsRun().clear();
        RecordedErrorBoxes().clear();
    }
    void TearDown() override { HasMmx = 0; }
};

TEST_P(Dispatch, EveryFrameGoesToTheEntryHasMmxSelects) {
    const DispatchCase c = GetParam();
    const std::string path = TempPath("out.zarvo");
    FakeHost host(32, 16, 3, path);
    OutputEntry entry = &RunOutput;
    HasMmx = c.hasMmx;
    // Every x86-64 processor has MMX, and so does the one under Wine: the
    // probe must pick the block routine.
    if (c.throughTheTable) entry = GetOutputPluginTable()->outputEntry;

    EXPECT_EQ(entry(&host.request), 1);
    EXPECT_EQ(ConversionsRun(), std::string(3, c.letter));
    EXPECT_EQ(ReadFile(path), std::vector<uint8_t>(3 * 32 * 16 * 3 / 2, c.mark));
    EXPECT_TRUE(RecordedErrorBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, Dispatch,
    testing::Values(DispatchCase{"HasMmx0", 0, false, 'p', kPortableMark},
                    DispatchCase{"HasMmx1", 1, false, 'b', kBlockMark},
                    DispatchCase{"ProbedThroughTheTable", 0, true, 'b', kBlockMark}),
    [](const testing::TestParamInfo<DispatchCase>& info) { return info.param.name; });

// HasMmx is looked up afresh for every frame, not once per export.
TEST_F(Dispatch, TheFlagIsReadForEveryFrame) {
    const std::string path = TempPath("out.zarvo");
    FakeHost host(32, 16, 4, path);
    HasMmx = 0;
    host.onFetch = [](int32_t index) { HasMmx = index % 2; };
    EXPECT_EQ(RunOutput(&host.request), 1);
    EXPECT_EQ(ConversionsRun(), "pbpb");
}

}  // namespace
