// get --type: the value read by the library's parse functions and printed
// in one form; a value that is not of the type is an error (exit 2) that
// prints nothing.
#include <gtest/gtest.h>

#include "run_tool.h"
#include "test_support.h"

using namespace dizevar::testing;

namespace {

// One section with an entry for each edge case; "big" is 2^64-1 and "over" one more, "min" is
// -2^63 and "under" one less, so both ends of the 64-bit range are checked from inside and
// outside; "list" has two entries for --all.
const char kIni[] =
    "[s]\n"
    "yes = Yes\n"
    "off = OFF\n"
    "one = 1\n"
    "two = 2\n"
    "hex = 0x1F\n"
    "neg = -0x10\n"
    "plus = +7\n"
    "big = 18446744073709551615\n"
    "over = 18446744073709551616\n"
    "min = -9223372036854775808\n"
    "under = -9223372036854775809\n"
    "tail = 12abc\n"
    "dec = 1.50\n"
    "exp = 1e3\n"
    "tenth = 0.1\n"
    "comma = 1,5\n"
    "empty =\n"
    "list = 1\n"
    "list = x\n";

// Each case gives the options first and SECTION and IDENT as its last two items.
TEST(GetType, PrintsTheNormalFormOrRefuses) {
    ScratchDir dir;
    WriteBytes(dir / "f.ini", kIni);
    const struct {
        std::vector<std::string> args;
        std::string out;
        // 0 when printed, 1 when the entry is missing with no default, 2 when the value is not of
        // the type.
        int exitCode;
    } cases[] = {
        {{"--type=bool", "s", "yes"}, "true\n", 0},
        {{"--type=bool", "s", "off"}, "false\n", 0},
        {{"--type=bool", "s", "one"}, "true\n", 0},
        {{"--type=bool", "s", "two"}, "", 2},
        {{"--type=bool", "s", "empty"}, "", 2},
        {{"--type=int", "s", "hex"}, "31\n", 0},
        {{"--type=int", "s", "neg"}, "-16\n", 0},
        {{"--type=int", "s", "plus"}, "7\n", 0},
        {{"--type=int", "s", "big"}, "18446744073709551615\n", 0},
        {{"--type=int", "s", "min"}, "-9223372036854775808\n", 0},
        {{"--type=int", "s", "over"}, "", 2},
        {{"--type=int", "s", "under"}, "", 2},
        {{"--type=int", "s", "tail"}, "", 2},
        {{"--type=int", "s", "dec"}, "", 2},
        {{"--type=float", "s", "dec"}, "1.5\n", 0},
        {{"--type=float", "s", "exp"}, "1000\n", 0},
        {{"--type=float", "s", "tenth"}, "0.1\n", 0},
        {{"--type=float", "s", "hex"}, "", 2},
        {{"--type=float", "s", "comma"}, "", 2},
        // Every value of --all must be of the type; the default too.
        {{"--type=int", "--all", "s", "list"}, "", 2},
        {{"--type=int", "--default=0x10", "s", "missing"}, "16\n", 0},
        {{"--type=int", "--default=ten", "s", "missing"}, "", 2},
        {{"--type=int", "s", "missing"}, "", 1},
        // In the exact reading the blanks belong to the value.
        {{"--exact", "--type=int", "s", "hex "}, "", 2},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"get", "f.ini"};
        // The options go between "get" and "f.ini": {"--type=int", "s", "hex"} gives "get
        // --type=int f.ini", and the next line adds "s hex"; every case needs at least two items.
        args.insert(args.begin() + 1, c.args.begin(), c.args.end() - 2);
        args.insert(args.end(), c.args.end() - 2, c.args.end());
        std::string line;
        for (const std::string& a : args) line += a + " ";
        SCOPED_TRACE(line);
        ToolRun run = RunTool(args, dir.path());
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // Only exit 2 writes to stderr; a missing entry (exit 1) is silent.
        EXPECT_EQ(run.err.empty(), c.exitCode != 2) << run.err;
    }
}

// The messages are compared whole, with the "dizevar: " prefix and the newline.
TEST(GetType, SaysWhyAValueIsRefused) {
    ScratchDir dir;
    WriteBytes(dir / "f.ini", kIni);
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"get", "--type=bool", "f.ini", "s", "two"},
         "dizevar: the value of ident \"two\" in section \"s\", \"2\", is not a boolean (true/false, yes/no, on/off, "
         "1/0)\n"},
        {{"get", "--type=int", "--default=ten", "f.ini", "s", "missing"},
         "dizevar: the VALUE of --default, \"ten\", is not an integer (decimal or 0x hexadecimal, within 64 bits)\n"},
        {{"get", "--type=number", "f.ini", "s", "one"},
         "dizevar: unknown type 'number' for --type; the types there are: bool, int, float\n"},
    };
    // Every refusal, an unknown type name included, prints nothing to stdout and exits 2.
    for (const auto& c : cases) {
        ToolRun run = RunTool(c.args, dir.path());
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.exitCode, 2);
    }
}

}  // namespace
