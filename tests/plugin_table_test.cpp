// The plug-in table and the processor probe, as plain code.
#include <gtest/gtest.h>

#include <string>

#include "convert/frame_converters.h"
#include "export/run_output.h"
#include "plugin/cpu_probe.h"
#include "plugin/output_plugin_table.h"
#include "plugin/plugin_texts.h"
#include "tests/support/shift_jis.h"

namespace {

// Every processor these tests run on has MMX and SSE, so the live probe
// cannot tell bit 23 from its neighbours or EDX from ECX: the decode is fed
// registers instead.
TEST(CpuProbe, OnlyBit23OfEdxMeansMmx) {
    struct Case {
        const char* name;
        CpuidLeaf1 leaf1;
        int32_t mmx;
    };
    const uint32_t all = 0xFFFFFFFFu, mmx = 1u << 23;
    const Case cases[] = {
        {"nothing set", {0, 0, 0, 0}, 0},
        {"EDX bit 23 alone", {0, 0, 0, mmx}, 1},
        {"EDX bit 23 among the rest", {all, all, all, all}, 1},
        {"every EDX bit but 23", {0, 0, 0, all & ~mmx}, 0},
        {"EDX bit 25 (SSE) alone", {0, 0, 0, 1u << 25}, 0},
        {"EDX bit 26 (SSE2) alone", {0, 0, 0, 1u << 26}, 0},
        {"ECX bit 23 alone", {0, 0, mmx, 0}, 0},
        {"every bit of EAX, EBX and ECX", {all, all, all, 0}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(MmxFromCpuid(c.leaf1), c.mmx) << c.name;
}

// Every x86-64 processor has MMX, and these tests run on one, natively or
// as the 32-bit build under Wine: a probe that never writes HasMmx, or
// reads another function than 1, answers 0 here.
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
