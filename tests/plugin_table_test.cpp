// The plug-in table and the processor probe, as plain code.
#include <gtest/gtest.h>

#include <string>

#include "convert/frame_converters.h"
#include "export/run_output.h"
#include "plugin/output_plugin_table.h"
#include "plugin/plugin_texts.h"
#include "tests/support/shift_jis.h"

namespace {

// Every x86-64 processor has MMX, and these tests run on one, natively or
// as the 32-bit build under Wine: a probe that reads the wrong register or
// bit, or never writes HasMmx, answers 0 here.
TEST(PluginTable, ProbeFindsMmxAndEveryCallGivesTheSameTable) {
    for (int32_t before : {0, 1}) {
        HasMmx = before;
        const OutputPluginTable* first = GetOutputPluginTable();
        EXPECT_EQ(HasMmx, 1);
        const OutputPluginTable* second = GetOutputPluginTable();
        EXPECT_EQ(first, second);
        EXPECT_EQ(first, &PluginTable);
        EXPECT_EQ(HasMmx, 1);
    }
    HasMmx = 0;
}

TEST(PluginTable, HoldsTheTextsAndTheOutputEntry) {
    const OutputPluginTable& t = *GetOutputPluginTable();
    EXPECT_EQ(t.flags, 0);
    EXPECT_EQ(std::string(t.name), Utf8ToCp932("zarvo 出力"));
    EXPECT_EQ(std::string(t.information), Utf8ToCp932("zarvo 出力 ver. 0.1.0 by Trelvik"));
    EXPECT_EQ(t.outputEntry, &RunOutput);
    EXPECT_EQ(t.reserved4, 0);
    EXPECT_EQ(t.reserved5, 0);
    for (int32_t word : t.reserved7) EXPECT_EQ(word, 0);
    HasMmx = 0;
}

TEST(PluginTable, FileFilterIsOnePairEndedByAnEmptyString) {
    const char* filter = GetOutputPluginTable()->fileFilter;
    HasMmx = 0;
    const std::string display = filter;
    const std::string pattern = filter + display.size() + 1;
    EXPECT_EQ(display, "zarvo (*.zarvo)");
    EXPECT_EQ(pattern, "*.zarvo");
    const size_t end = display.size() + 1 + pattern.size() + 1;
    EXPECT_EQ(filter[end], '\0') << "the list must end in an empty string";
}

}  // namespace
