// zarvo-host's command line, natively: options, rates, command words, the
// closing report and the progress line.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "tests/host/shell_words.h"
#include "tests/host/temp_stream.h"
#include "tools/zarvo-host/cli/command_word.h"
#include "tools/zarvo-host/cli/decimal_digits.h"
#include "tools/zarvo-host/cli/export_report.h"
#include "tools/zarvo-host/cli/frame_rate.h"
#include "tools/zarvo-host/cli/host_options.h"
#include "tools/zarvo-host/cli/option_table.h"
#include "tools/zarvo-host/cli/progress_meter.h"
#include "tools/zarvo-host/cli/status_lines.h"
#include "tools/zarvo-host/input/input_format_table.h"
#include "tools/zarvo-host/output/writer_table.h"

namespace {

// Parses argument lists that should be accepted and compares the fields they set. The words after
// "--" are names even when they look like options, so "-x" and "--size" become OUTPUT there.
TEST(HostOptions, ValuesAfterEqualsAndTheEndOfOptions) {
    struct Case {
        std::vector<const char*> args;
        std::string output, input, pattern;
        int32_t width, height, frames;
    };
    // A row that leaves an option out expects its default: the bars pattern, 720x480, and -1 for
    // frames, which means no count was given. A changed default has to be changed in these rows
    // too.
    const Case cases[] = {
        {{"--size=64x32", "--frames=7", "--pattern=noise", "o.zarvo"}, "o.zarvo", "", "noise", 64, 32, 7},
        {{"--input=-", "-"}, "-", "-", "bars", 720, 480, -1},
        {{"--", "-x"}, "-x", "", "bars", 720, 480, -1},
        {{"--frames", "2", "--", "--size"}, "--size", "", "bars", 720, 480, 2},
        {{"--plugin=a=b.auo", "o"}, "o", "", "bars", 720, 480, -1},
        // No frames at all is a count too: an export of nothing.
        {{"--frames", "0", "o"}, "o", "", "bars", 720, 480, 0},
    };
    for (const Case& c : cases) {
        HostOptions options;
        std::string error;
        ASSERT_TRUE(ParseHostOptions(static_cast<int>(c.args.size()), c.args.data(), options, error)) << error;
        EXPECT_EQ(options.output, c.output) << c.args[0];
        EXPECT_EQ(options.input, c.input) << c.args[0];
        EXPECT_EQ(options.pattern, c.pattern) << c.args[0];
        EXPECT_EQ(options.width, c.width) << c.args[0];
        EXPECT_EQ(options.height, c.height) << c.args[0];
        EXPECT_EQ(options.frames, c.frames) << c.args[0];
    }
    // The table has no column for the plug-in, so its value is checked here. The word is split at
    // its first equals sign; a split at the last one would look for an option called "--plugin=a".
    HostOptions options;
    std::string error;
    const char* plugin[] = {"--plugin=a=b.auo", "o"};
    ASSERT_TRUE(ParseHostOptions(2, plugin, options, error));
    EXPECT_EQ(options.plugin, "a=b.auo");
}

// Every row of the table, in both of its forms, sets the same, and --help
// shows it.
TEST(HostOptions, EveryOptionInBothFormsAndInTheHelp) {
    const std::map<std::string, std::string> samples = {{"--pattern", "noise"}, {"--size", "64x32"}, {"--frames", "3"}, {"--rate", "30000:1001"}, {"--format", "framemd5"}, {"--input-format", "raw"}};
    const std::string usage = HostUsage(WritersHelp(), InputFormatsHelp());
    // It is read in an 80-column window.
    for (size_t at = 0, end; at < usage.size(); at = end + 1) {
        end = usage.find('\n', at);
        EXPECT_LE(end - at, 80u) << usage.substr(at, end - at);
    }
    for (const OptionName& option : HostOptionNames()) {
        EXPECT_NE(usage.find("  " + option.name), std::string::npos) << option.name;
        if (!option.takesValue) continue;
        const auto sample = samples.find(option.name);
        const std::string value = sample != samples.end() ? sample->second : "x.bin";
        const std::string joined = option.name + "=" + value;
        const char* apart[] = {option.name.c_str(), value.c_str(), "o"};
        const char* together[] = {joined.c_str(), "o"};
        HostOptions a, b;
        std::string error;
        ASSERT_TRUE(ParseHostOptions(3, apart, a, error)) << error;
        ASSERT_TRUE(ParseHostOptions(2, together, b, error)) << error;
        EXPECT_EQ(std::tie(a.plugin, a.input, a.inputFormat, a.probe, a.pattern, a.width, a.height, a.frames, a.rate,
                           a.format, a.output),
                  std::tie(b.plugin, b.input, b.inputFormat, b.probe, b.pattern, b.width, b.height, b.frames, b.rate,
                           b.format, b.output))
            << option.name;
        const HostOptions none;
        EXPECT_NE(std::tie(a.plugin, a.input, a.inputFormat, a.probe, a.pattern, a.width, a.height, a.frames, a.rate,
                           a.format),
                  std::tie(none.plugin, none.input, none.inputFormat, none.probe, none.pattern, none.width,
                           none.height, none.frames, none.rate, none.format))
            << option.name << " set nothing";
    }
}

TEST(HostOptions, HelpVersionAndWhatIsRefused) {
    for (const char* help : {"-h", "-?", "--help"}) {
        HostOptions options;
        std::string error;
        const char* args[] = {help};
        ASSERT_TRUE(ParseHostOptions(1, args, options, error)) << help;
        EXPECT_TRUE(options.help) << help;
    }
    HostOptions version;
    std::string error;
    const char* args[] = {"--version"};
    ASSERT_TRUE(ParseHostOptions(1, args, version, error)) << error;
    EXPECT_TRUE(version.version);

    const std::pair<std::vector<const char*>, std::string> refused[] = {
        {{"--quiet=yes", "o"}, "--quiet takes no value"},
        {{"--bogus=1", "o"}, "unknown option --bogus=1"},
        {{"--size"}, "--size needs a value"},
        {{"--size=", "o"}, "--size wants WIDTHxHEIGHT, not ''"},
        {{"--size=0x16", "o"}, "--size wants WIDTHxHEIGHT, not '0x16'"},
        {{"--size=16x0", "o"}, "--size wants WIDTHxHEIGHT, not '16x0'"},
        {{"--size=16", "o"}, "--size wants WIDTHxHEIGHT, not '16'"},
        {{"--size=x16", "o"}, "--size wants WIDTHxHEIGHT, not 'x16'"},
        {{"--size=+16x16", "o"}, "--size wants WIDTHxHEIGHT, not '+16x16'"},
        {{"--size= 16x16", "o"}, "--size wants WIDTHxHEIGHT, not ' 16x16'"},
        {{"--size=16X16", "o"}, "--size wants WIDTHxHEIGHT, not '16X16'"},
        {{"--size=16x16x1", "o"}, "--size wants WIDTHxHEIGHT, not '16x16x1'"},
        {{"--size=99999999999x16", "o"}, "--size wants WIDTHxHEIGHT, not '99999999999x16'"},
        {{"--frames=-1", "o"}, "--frames wants a count, not '-1'"},
        {{"--frames=+3", "o"}, "--frames wants a count, not '+3'"},
        {{"--frames= 3", "o"}, "--frames wants a count, not ' 3'"},
        {{"--frames=1.5", "o"}, "--frames wants a count, not '1.5'"},
        {{"--frames=2147483648", "o"}, "--frames wants a count, not '2147483648'"},
        {{"--pattern=Bars", "o"}, "unknown pattern 'Bars' (bars or noise)"},
        {{"--format=", "o"}, "--format wants a format name, not ''"},
        {{"--y4m", "--format", "raw", "o"}, "two formats for OUTPUT: y4m and raw"},
        {{"--format=raw", "--y4m", "o"}, "two formats for OUTPUT: raw and y4m"},
        {{"--input", "a.y4m", "--pattern", "bars", "o"}, "--input and --pattern exclude each other"},
        {{"--input", "a.y4m", "--size", "16x16", "o"},
         "--size is for the pattern and raw frames (a .zarvo, or --input-format raw); a YUV4MPEG2 input carries its own size"},
        {{"--probe", "a.zarvo", "o"}, "--probe reads FILE alone: no --input, --pattern or OUTPUT beside it"},
        {{"--probe", "a.zarvo", "--input", "b.y4m"}, "--probe reads FILE alone: no --input, --pattern or OUTPUT beside it"},
        {{"--verbose", "o"}, "--verbose is for --probe"},
        {{"--", "a", "b"}, "more than one OUTPUT: 'a' and 'b'"},
        // A script's unset variable is no name.
        {{"--input", "", "o"}, "--input wants a file name, not ''"},
        {{"--rate=+30:1", "o"}, "--rate wants a frame rate (30000/1001, 30000:1001, 29.97, 25), not '+30:1'"},
        {{"--input=", "o"}, "--input wants a file name, not ''"},
        {{"--plugin", "", "o"}, "--plugin wants a file name, not ''"},
        {{""}, "OUTPUT is an empty name"},
        {{"--", ""}, "OUTPUT is an empty name"},
        {{"--"}, "no OUTPUT file given"},
    };
    for (const auto& c : refused) {
        HostOptions options;
        std::string reason;
        EXPECT_FALSE(ParseHostOptions(static_cast<int>(c.first.size()), c.first.data(), options, reason) &&
                     CheckOptionCombination(options, reason))
            << c.second;
        EXPECT_EQ(reason, c.second);
    }
}

// Every spelling the tools use, read as a number and written back in one
// form; anything else is no rate.
// At any limit, a value above it is refused: a single digit above a limit
// below 10 too, where the limit less the digit falls below 0.
TEST(DecimalDigits, NoValueAboveTheLimit) {
    const struct {
        const char* text;
        int64_t most;
        bool taken;
    } cases[] = {{"5", 5, true},  {"6", 5, false},  {"7", 5, false}, {"9", 9, true},   {"10", 9, false},
                 {"0", 0, true},  {"1", 0, false},  {"99", 99, true}, {"100", 99, false}, {"2147483647", INT32_MAX, true},
                 {"2147483648", INT32_MAX, false}};
    for (const auto& c : cases) {
        int64_t value = -1;
        EXPECT_EQ(ParseDigits(c.text, c.most, value), c.taken) << c.text << " at most " << c.most;
        if (c.taken) {
            EXPECT_EQ(std::to_string(value), c.text);
        }
    }
}

TEST(FrameRate, ReadAsTheToolsSpellItAndWrittenInOneForm) {
    const std::pair<const char*, const char*> taken[] = {
        {"30000/1001", "30000:1001"}, {"30000:1001", "30000:1001"}, {"29.97", "30000:1001"},
        {"23.976", "24000:1001"},     {"23.98", "24000:1001"},      {"59.94", "60000:1001"},
        {"47.952", "48000:1001"},     {"119.88", "120000:1001"},    {"25", "25:1"},
        {"50", "50:1"},               {"30", "30:1"},               {"12.5", "25:2"},
        {"25.0", "25:1"},             {"030:1", "30:1"},            {"60:2", "30:1"},
        {"2147483647:1", "2147483647:1"}, {"2147483647", "2147483647:1"},
        // Trailing zeros change no value: what a script's %.3f prints.
        {"29.970", "30000:1001"},     {"29.9700", "30000:1001"},    {"59.940", "60000:1001"},
        {"23.9760", "24000:1001"},    {"119.880", "120000:1001"},   {"12.50", "25:2"},
        {"25.000", "25:1"},           {"29.9700000", "30000:1001"},
        // Six decimals are the most a rate takes, as a measured one gives.
        {"23.976024", "2997003:125000"}, {"0.000001", "1:1000000"},
    };
    for (const auto& c : taken) {
        Ratio rate;
        ASSERT_TRUE(ParseFrameRate(c.first, rate)) << c.first;
        EXPECT_EQ(RatioText(rate, ':'), c.second) << c.first;
        const char* args[] = {"--rate", c.first, "o"};
        HostOptions options;
        std::string error;
        ASSERT_TRUE(ParseHostOptions(3, args, options, error)) << error;
        EXPECT_EQ(options.rate, c.second) << c.first;
    }
    for (const char* refused : {" 30:1", "+30:1", "30 :1", "30:1 ", "0:1", "30:0", "0", "-25", "30:", ":1", "",
                                "29.97.1", "1e3", "25.", ".5", "x", "2147483648:1", "25.0000001", "23.9760241", "0.0",
                                "30000/1001/1", "1:2:3", "2147483648", "2147483647.5", "2147483648/1", "1:2147483648",
                                "0.000"}) {
        Ratio rate;
        EXPECT_FALSE(ParseFrameRate(refused, rate)) << "'" << refused << "'";
    }
    Ratio ratio;
    EXPECT_FALSE(ParseRatio("30/1", ':', ratio)) << "a header's F field is N:D only";
    EXPECT_EQ(RatioText(Ratio{30000, 1001}, '/'), "30000/1001");
}

// A name is one word of the command it is printed in, whatever it holds,
// in the words of each shell; each reads it back as the name itself.
TEST(CommandWord, NamesInACommandAreOneWordOfEachShell) {
    struct Case {
        const char* text;
        const char* posix;
        const char* cmd;
    };
    const Case cases[] = {
        {"clip.zarvo", "clip.zarvo", "clip.zarvo"},
        {"/tmp/a-b_c+1.zarvo", "/tmp/a-b_c+1.zarvo", "/tmp/a-b_c+1.zarvo"},
        {"my clip.zarvo", "'my clip.zarvo'", "\"my clip.zarvo\""},
        {"Z:\\out\\c.zarvo", "'Z:\\out\\c.zarvo'", "Z:\\out\\c.zarvo"},
        {"\\\\nas\\clips\\a b.y4m", "'\\\\nas\\clips\\a b.y4m'", "\"\\\\nas\\clips\\a b.y4m\""},
        {"out\\", "'out\\'", "out\\"},
        {"C:\\my dir\\", "'C:\\my dir\\'", "\"C:\\my dir\\\\\""},
        {"a$b.zarvo", "'a$b.zarvo'", "\"a$b.zarvo\""},
        {"bang!.zarvo", "'bang!.zarvo'", "\"bang!.zarvo\""},
        {"`x`.zarvo", "'`x`.zarvo'", "\"`x`.zarvo\""},
        {"it's $1.zarvo", "'it'\\''s $1.zarvo'", "\"it's $1.zarvo\""},
        {"100%.zarvo", "100%.zarvo", "\"100\"%\".zarvo\""},
        {"%PATH% x", "'%PATH% x'", "\"\"%\"PATH\"%\" x\""},
        {"%%", "%%", "\"\"%\"\"%\"\""},
        {"a&b (1).zarvo", "'a&b (1).zarvo'", "\"a&b (1).zarvo\""},
        {"-x.mp4", "-x.mp4", "-x.mp4"},
        {"", "''", "\"\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommandWord(c.text, Shell::Posix), c.posix) << c.text;
        EXPECT_EQ(CommandWord(c.text, Shell::Cmd), c.cmd) << c.text;
        for (const Shell shell : {Shell::Posix, Shell::Cmd}) {
            std::vector<std::string> words;
            // The name stands between two plain words, so quoting that ends too early or runs on
            // shows up as a wrong neighbour or a wrong number of words, not just as a wrong name.
            const std::string line = "prog " + CommandWord(c.text, shell) + " next";
            ASSERT_TRUE(shell == Shell::Posix ? PosixWords(line, words) : CmdWords(line, words)) << line;
            EXPECT_EQ(words, (std::vector<std::string>{"prog", c.text, "next"})) << line;
        }
    }
}

// The options again, as words each shell reads back into the same options:
// every row the table carries, walked from the table itself, so that a row
// added there is held here too.
TEST(OptionWords, GiveTheSameExportAgain) {
    const std::vector<std::vector<const char*>> commands = {
        {"--input", "my clip.y4m", "--frames", "7", "--pad", "o.zarvo"},
        {"--input", "a b.yuv", "--input-format", "raw", "--size", "64x32", "--frames", "0", "o.zarvo"},
        {"--pattern", "noise", "--size", "64x32", "--rate", "29.97", "--plugin", "C:\\a b\\z.auo", "o"},
        {"--format=framemd5", "--quiet", "--timing", "--progress", "--gui-errors", "--input", "100%.y4m", "-"},
        {"o.zarvo"},
    };
    const std::vector<OptionRow>& table = HostOptionTable();
    std::vector<bool> held(table.size(), false);
    for (const auto& args : commands) {
        HostOptions given;
        std::string error;
        ASSERT_TRUE(ParseHostOptions(static_cast<int>(args.size()), args.data(), given, error)) << error;
        for (const Shell shell : {Shell::Posix, Shell::Cmd}) {
            for (const bool all : {false, true}) {
                std::vector<std::string> words;
                const std::string line = OptionWords(given, shell, all) + " " + CommandWord(given.output, shell);
                ASSERT_TRUE(shell == Shell::Posix ? PosixWords(line, words) : CmdWords(line, words)) << line;
                std::vector<const char*> again;
                for (const std::string& word : words) again.push_back(word.c_str());
                HostOptions read;
                ASSERT_TRUE(ParseHostOptions(static_cast<int>(again.size()), again.data(), read, error)) << line;
                EXPECT_EQ(read.output, given.output) << line;
                for (size_t r = 0; r < table.size(); ++r) {
                    const OptionRow& row = table[r];
                    if (row.carried == Carried::Never) continue;
                    std::string wanted, got;
                    const bool isGiven = row.given(given, wanted);
                    held[r] = held[r] || isGiven;
                    const bool carried = row.carried == Carried::ShapesFrames || all;
                    const bool isRead = row.given(read, got);
                    EXPECT_EQ(isRead, isGiven && carried) << row.name << " in " << line;
                    if (isRead && isGiven) {
                        EXPECT_EQ(got, wanted) << row.name << " in " << line;
                    }
                }
            }
        }
    }
    for (size_t r = 0; r < table.size(); ++r) {
        EXPECT_TRUE(held[r] || table[r].carried == Carried::Never) << table[r].name << " is given by no command here";
    }
}

// A row added to a copy of the table comes out in the words the printed
// commands are made of, with nothing else to change.
TEST(OptionWords, CarryARowAddedToTheTable) {
    std::vector<OptionRow> table = HostOptionTable();
    table.push_back({"--tone", "", "NAME", "a row of this test's own", nullptr, Carried::ShapesFrames,
                     [](const HostOptions& o, std::string& value) {
                         value = o.output;
                         return true;
                     }});
    HostOptions options;
    options.output = "warm tone";
    options.quiet = true;
    EXPECT_EQ(OptionWordsOf(table, options, Shell::Posix, false), "--tone 'warm tone'");
    EXPECT_EQ(OptionWordsOf(table, options, Shell::Cmd, true), "--quiet --tone \"warm tone\"");
    table.back().carried = Carried::WithExport;
    EXPECT_EQ(OptionWordsOf(table, options, Shell::Posix, false), "");
    table.back().carried = Carried::Never;
    table.back().given = nullptr;
    EXPECT_EQ(OptionWordsOf(table, options, Shell::Posix, true), "--quiet");
}

// The names of faults a plug-in raises are held by raising them, end to
// end (test_export_failures); here only what has no name.
TEST(FaultName, GivesNoNameToAnExceptionThatIsNoFault) { EXPECT_EQ(FaultName(0xE06D7363u), ""); }

// Each side is rounded on its own. 1080 is 67.5 times 16, so it pads to 68 * 16 = 1088 and crops
// to 67 * 16 = 1072, while 1920 is already a multiple and stays as it is in both suggestions.
TEST(SizeAdvice, PadsUpAndCropsDownToMultiplesOf16) {
    // Even sizes zarvo-host pads itself; odd ones it cannot.
    EXPECT_EQ(SizeAdvice("zarvo.auo", 1920, 1080),
              "1920x1080: zarvo.auo needs widths and heights that are multiples of 16; pad to 1920x1088 "
              "(zarvo-host --pad, or ffmpeg -vf pad=1920:1088) or crop to 1920x1072");
    // Both sides move here: 321 lies between 320 and 336, and 241 between 240 and 256.
    EXPECT_EQ(SizeAdvice("zarvo.auo", 321, 241),
              "321x241: zarvo.auo needs widths and heights that are multiples of 16; pad to 336x256 "
              "(ffmpeg -vf pad=336:256) or crop to 320x240");
    // One odd side is enough for --pad to refuse it: no --pad offered.
    for (const auto& odd : {std::make_pair(1919, 1080), std::make_pair(1920, 1081)}) {
        const std::string advice = SizeAdvice("zarvo.auo", odd.first, odd.second);
        EXPECT_EQ(advice.find("--pad"), std::string::npos) << advice;
        EXPECT_NE(advice.find("(ffmpeg -vf pad="), std::string::npos) << advice;
    }
    // Nothing to crop to below 16.
    EXPECT_EQ(SizeAdvice("p.auo", 8, 64),
              "8x64: p.auo needs widths and heights that are multiples of 16; pad to 16x64 "
              "(zarvo-host --pad, or ffmpeg -vf pad=16:64)");
}


// One export of 64x32 frames (3072 bytes each) to OUTPUT, as the facts say.
ExportFacts Facts64x32(const std::string& output) {
    // Starts from an export that went well, so that each case below changes just the facts it is
    // about. 3072 is 64 * 32 * 3 / 2, the size of a 4:2:0 frame, and the cases use it to place the
    // end of the output.
    ExportFacts facts;
    facts.output = output;
    facts.plugin = "zarvo.auo";
    facts.width = 64;
    facts.height = 32;
    facts.result = 1;
    facts.openTried = facts.opened = true;
    return facts;
}

// Turns facts into a report and compares all of it: outcome, whole frames, the reasons in their
// order, and the exit status. The order matters to the reader: where the output ends, then why,
// then what the plug-in said.
TEST(DescribeExport, CountsWhatReachedOutputAndGivesEachFailureItsReason) {
    struct Case {
        const char* name;
        ExportFacts facts;
        std::string outcome;
        int32_t frames;
        std::vector<std::string> lines;
        int status;
    };
    std::vector<Case> cases;
    {
        ExportFacts f = Facts64x32("o.zarvo");
        f.bytesWritten = 5 * 3072;
        cases.push_back({"exported", f, "exported o.zarvo", 5, {}, 0});
    }
    {
        ExportFacts f = Facts64x32("-");
        f.bytesWritten = 2 * 3072;
        cases.push_back({"to standard output", f, "exported to standard output", 2, {}, 0});
    }
    {
        ExportFacts f = Facts64x32("o.zarvo");
        f.result = 0;
        // 26112 bytes divide into 8 whole frames with 1536 left over. Frames are numbered from 0,
        // so the broken one is frame 8, the ninth, and the number in the message equals the count
        // of whole frames.
        f.bytesWritten = 8 * 3072 + 1536;
        f.writeFailure = WriteFailure::DiskFull;
        cases.push_back({"disk full mid-frame", f, "failed", 8,
                         {"the file ends inside frame 8 (1536 of its 3072 bytes)", "cannot write o.zarvo: disk full",
                          "the plug-in did not complete the export to o.zarvo"}, 1});
    }
    {
        // A crash, even with an interrupt on the way, is a failure: what
        // reached OUTPUT, and where it faulted.
        ExportFacts f = Facts64x32("o.zarvo");
        // A crash outweighs the interrupt: the outcome is "failed" with status 1, not
        // "interrupted" with 130. The crash line also takes the place of the one saying that the
        // plug-in did not complete the export.
        f.result = 0;
        f.interrupted = true;
        f.bytesWritten = 2 * 3072 + 100;
        f.crash = "the plug-in crashed: access violation (exception 0xC0000005) at p.auo+0x10";
        cases.push_back({"crashed", f, "failed", 2,
                         {"the file ends inside frame 2 (100 of its 3072 bytes)",
                          "the plug-in crashed: access violation (exception 0xC0000005) at p.auo+0x10"}, 1});
    }
    {
        ExportFacts f = Facts64x32("-");
        f.result = 0;
        f.bytesWritten = 1000;
        f.writeFailure = WriteFailure::ReaderGone;
        cases.push_back({"reader gone", f, "failed", 0,
                         {"standard output ends inside frame 0 (1000 of its 3072 bytes)",
                          "standard output was closed by its reader; the count is what the pipe took, which may be "
                          "up to a pipe's worth more than the reader read",
                          "the plug-in did not complete the export to standard output"}, 1});
    }
    {
        ExportFacts f = Facts64x32("-");
        f.result = 0;
        // No bytes were written, so no line speaks of a broken frame; the reason comes first.
        f.writeFailure = WriteFailure::DiskFull;
        cases.push_back({"disk full behind standard output", f, "failed", 0,
                         {"cannot write standard output: disk full",
                          "the plug-in did not complete the export to standard output"}, 1});
    }
    {
        ExportFacts f = Facts64x32("stale.zarvo");
        f.width = 1920;
        f.height = 1080;
        f.result = 0;
        // Without an attempt to open OUTPUT, the size is what explains the failure: 1080 is no
        // multiple of 16. If the 12345 bytes were counted, a line about ending inside frame 0
        // would appear, though they belong to a file this export did not touch.
        f.openTried = f.opened = false;
        f.bytesWritten = 12345;  // never counted: the plug-in did not open OUTPUT
        cases.push_back({"refused size", f, "failed", 0,
                         {SizeAdvice("zarvo.auo", 1920, 1080),
                          "the plug-in did not complete the export to stale.zarvo"}, 1});
    }
    {
        ExportFacts f = Facts64x32("a?b.zarvo");
        f.result = 0;
        // openTried stays true here. That separates a name the system refused from a plug-in that
        // gave up before trying, and so selects the open failure as the reason instead of advice
        // on the size.
        f.opened = false;
        f.openFailure = "not a valid file name";
        cases.push_back({"open failed", f, "failed", 0,
                         {"cannot write a?b.zarvo: not a valid file name",
                          "the plug-in did not complete the export to a?b.zarvo"}, 1});
    }
    {
        ExportFacts f = Facts64x32("o.zarvo");
        f.result = 0;
        f.bytesWritten = 3 * 3072;
        // Other has no wording of its own, so the report uses writeFailureText. Three whole frames
        // were written, hence no line about a broken one.
        f.writeFailure = WriteFailure::Other;
        f.writeFailureText = "the device is not ready";
        cases.push_back({"other write error", f, "failed", 3,
                         {"cannot write o.zarvo: the device is not ready",
                          "the plug-in did not complete the export to o.zarvo"}, 1});
    }
    {
        ExportFacts f = Facts64x32("o.zarvo");
        // The result is still 1, yet the interrupt decides the outcome. 130 is the shell
        // convention of 128 plus the number of SIGINT, 2, which lets a script tell a stop by the
        // user from a failure, 1.
        f.interrupted = true;
        f.bytesWritten = 4 * 3072;
        cases.push_back({"interrupted", f, "interrupted", 4, {}, 130});
    }
    {
        ExportFacts f = Facts64x32("o.zarvo");
        f.input = "in.y4m";
        // The plug-in's own result is 1 here as well; it cannot know that its input was cut. The
        // input error alone turns the outcome into "stopped" with status 1, and its line starts
        // with the input's name, not OUTPUT's.
        f.inputError = "input ends inside frame 5 (10 of 4096 bytes)";
        f.bytesWritten = 5 * 3072;
        cases.push_back({"input cut", f, "stopped", 5, {"in.y4m: input ends inside frame 5 (10 of 4096 bytes)"}, 1});
    }
    {
        // Whole frames on disk, whatever the outcome, can be read back.
        ExportFacts f = Facts64x32("o.zarvo");
        f.readBack = "64x32 yuv420p 25/1 (ffmpeg ... -i o.zarvo)";
        f.bytesWritten = 2 * 3072;
        cases.push_back({"read back", f, "exported o.zarvo", 2, {}, 0});
        // The case above holds its own copy of the facts, so changing f from here on does not
        // alter it.
        f.interrupted = true;
        cases.push_back({"read back after an interrupt", f, "interrupted", 2, {}, 130});
        f.interrupted = false;
        // 3000 bytes are less than one frame of 3072, so no whole frame exists and the read-back
        // text must be dropped. The status stays 0, because a broken last frame is reported but
        // does not by itself make an export fail.
        f.bytesWritten = 3000;
        cases.push_back({"nothing whole to read back", f, "exported o.zarvo", 0,
                         {"the file ends inside frame 0 (3000 of its 3072 bytes)"}, 0});
    }
    for (const Case& c : cases) {
        const ExportReport report = DescribeExport(c.facts);
        EXPECT_EQ(report.outcome, c.outcome) << c.name;
        EXPECT_EQ(report.frames, c.frames) << c.name;
        EXPECT_EQ(report.lines, c.lines) << c.name;
        EXPECT_EQ(report.status, c.status) << c.name;
        // The expected text is derived from the frame count instead of being listed in each case,
        // so the rule is checked for all of them, including those whose readBack was left unset.
        EXPECT_EQ(report.readBack, report.frames > 0 ? c.facts.readBack : "") << c.name;
    }
}

TEST(ProgressLine, ShowsFramesPercentRateAndTimeLeft) {
    // 150 frames in 3 s are 50 a second, and the 150 still to come take another 3 s. Half of the
    // bar's 30 cells are filled. The third argument is the fraction of the input read, with -1 for
    // unknown; here the total gives the percentage.
    EXPECT_EQ(ProgressMeter::Line(150, 300, -1, 3.0),
              "[###############---------------] 150/300  50%  50.0 fps  0:03 left");
    // A stream of unknown length, with and without an estimate from its size.
    EXPECT_EQ(ProgressMeter::Line(40, -1, -1, 2.0), "40 frames  20.0 fps");
    // With no total, time left comes from the fraction: a quarter took 2 s, so the other three
    // quarters take 6. A quarter of 30 cells is 7.5, and only whole cells are filled.
    EXPECT_EQ(ProgressMeter::Line(40, -1, 0.25, 2.0),
              "[#######-----------------------] 40 frames  25%  20.0 fps  0:06 left");
    // A fraction too small to estimate from stops the clock, rather than
    // overflowing the conversion to whole seconds.
    EXPECT_EQ(ProgressMeter::Line(1, -1, 1e-300, 2.0),
              "[------------------------------] 1 frame   0%  0.5 fps  9999:59 left");
    // An input that grew while it was read is done, not past done.
    EXPECT_EQ(ProgressMeter::Line(60, -1, 1.2, 2.0),
              "[##############################] 60 frames 100%  30.0 fps  0:00 left");
    // Under a second of frames there is no rate to go by, nor time left.
    EXPECT_EQ(ProgressMeter::Words(1, 300, -1, 0.2), "1/300   0%");
    // 0.999 s is just short of the second needed for a rate, so even this close to the limit only
    // the count is shown.
    EXPECT_EQ(ProgressMeter::Words(5, -1, -1, 0.999), "5 frames");
    // The percentage needs no clock, so it is shown even while the rate and the time left are held
    // back.
    EXPECT_EQ(ProgressMeter::Words(5, -1, 0.5, 0.5), "5 frames  50%");
    // The rate counts the frames timed, not those before the clock started.
    EXPECT_EQ(ProgressMeter::Words(101, 200, -1, 2.0, 100), "101/200  50%  50.0 fps  0:02 left");
    // Time left is rounded: 59.6 s shows as a minute.
    EXPECT_EQ(ProgressMeter::Line(100, 400, -1, 19.8667), "[#######-----------------------] 100/400  25%  5.0 fps  1:00 left");
}

// What reached a stream, from its start.
std::string Written(FILE* f) {
    // C allows no reading straight after writing on the same stream; a flush or a change of
    // position must come between, and the rewind also brings back the start.
    std::fflush(f);
    std::rewind(f);
    std::string text;
    // The character is kept in an int so that EOF stays different from the byte 0xFF.
    for (int c; (c = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
    return text;
}

// The second bar is 8 characters after one of 10, so two spaces cover the rest. Say then wipes
// those 8 with spaces and returns to the start of the line before writing. Line finds no bar left
// and wipes nothing, and the last Bar starts afresh. Only Say adds the program's name.
TEST(StatusLines, ALineAfterTheBarReplacesIt) {
    TempStream stream("");
    FILE* f = stream.get();
    StreamTextSink text(f);
    StatusLines lines(text);
    lines.Bar("[##--] 1/2");
    lines.Bar("[###-] 2");  // shorter: spaces over the rest of the last one
    lines.Say("cannot write o.zarvo: disk full");
    lines.Line("failed: 2 frames");
    lines.Bar("x");
    EXPECT_EQ(Written(f), "\r[##--] 1/2\r[###-] 2  \r" + std::string(8, ' ') +
                              "\rzarvo-host: cannot write o.zarvo: disk full\nfailed: 2 frames\n\rx");
}

TEST(ProgressLine, FitsTheTerminalItIsDrawnOn) {
    // Narrower than the terminal, so that no redraw wraps: the bar shrinks,
    // then goes, then the words are cut.
    for (int columns : {200, 80, 60, 40, 20, 1}) {
        // The size must stay below the column count, since filling the last column can already
        // wrap. For one column the bound is raised to 2, which still leaves room for at most a
        // single character.
        const std::string line = ProgressMeter::Line(474, 3000, -1, 3.0, columns);
        EXPECT_LT(static_cast<int>(line.size()), std::max(columns, 2)) << columns << ": " << line;
    }
    // The words take 35 characters. With 60 columns, 59 may be used: 35 for the words, one space,
    // and 23 for a bar of 21 cells between brackets. With 40 columns only three would be left
    // beside the words and a space, so the bar goes.
    EXPECT_EQ(ProgressMeter::Line(474, 3000, -1, 3.0, 60), "[###------------------] 474/3000  16%  158.0 fps  0:16 left");
    EXPECT_EQ(ProgressMeter::Line(474, 3000, -1, 3.0, 40), "474/3000  16%  158.0 fps  0:16 left");
}


// What a meter drew, by a clock the test moves: a log's first line comes
// once a second of frames has been timed, never before, and a line a
// second after; a bar is redrawn ten times a second, no more and no less.
struct Drawn : TextSink {
    // One element per call, so the size of the list tells how often the meter drew.
    std::vector<std::string> writes;
    void Write(const std::string& utf8) override { writes.push_back(utf8); }
};

TEST(ProgressMeter, DrawsByTheClockItIsGiven) {
    // The clock reads this variable by reference, so an assignment in a loop moves time for the
    // meter. The test therefore does not sleep or depend on the machine's speed.
    double now = 0;
    const ProgressMeter::SecondsClock clock = [&now] { return now; };
    {
        Drawn text;
        StatusLines lines(text);
        ProgressMeter log(lines, ProgressMeter::Mode::Lines, -1, 80, clock);
        // The input starts slowly: the first frame comes at 0.6 s; its
        // second of frames is timed from there, and ends at 1.6 s.
        for (int32_t frame = 1; frame <= 100; ++frame) {
            // Frame 1 comes at 0.6 s, frame 21 at 1.6 s and frame 100 at 5.55 s. Lines are due at
            // about 1.6, 2.6, 3.6 and 4.6 s, which makes four; the upper bound of five leaves room
            // for rounding.
            now = 0.6 + 0.05 * (frame - 1);
            log.Update(frame);
            // The small margin keeps rounding from placing frame 21, due at exactly 1.6 s, before
            // the limit, where its line would count as too early.
            if (now < 1.6 - 1e-9) {
                EXPECT_TRUE(text.writes.empty()) << "a line at " << now << " s";
            }
        }
        // 100 frames over 5 s from the first: a line a second, each with a
        // rate and no total a stream does not have.
        ASSERT_GE(text.writes.size(), 4u);
        EXPECT_LE(text.writes.size(), 5u);
        for (const std::string& line : text.writes) {
            EXPECT_TRUE(line.find("progress: ") == 0 && line.find('/') == std::string::npos &&
                        line.find(" fps") != std::string::npos)
                << line;
        }
    }
    {
        Drawn text;
        StatusLines lines(text);
        // Time goes back to zero before the second meter is made, so nothing carries over from the
        // log's 5.55 s.
        now = 0;
        ProgressMeter bar(lines, ProgressMeter::Mode::Bar, 1000, 80, clock);
        for (int32_t frame = 1; frame <= 1000; ++frame) {
            now = 0.002 * frame;  // 500 frames a second, for 2 s
            bar.Update(frame);
        }
        // Two seconds at ten redraws a second are 20, with one either way for the ends and for
        // rounding. Frames come every 2 ms, so about 50 pass between redraws; a meter that drew
        // for each frame would make 1000 writes.
        EXPECT_GE(text.writes.size(), 19u);
        EXPECT_LE(text.writes.size(), 21u);
    }
}

}  // namespace
