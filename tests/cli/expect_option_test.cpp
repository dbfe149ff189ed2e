// set --expect and edit's --set ... --expect: compare and swap. The value is
// written only when the entry holds the expected value as get reads it;
// otherwise nothing is written, stderr says what the entry holds, exit 1.
#include <gtest/gtest.h>

#include "run_tool.h"
#include "test_support.h"

using namespace dizevar::testing;

namespace {

// Each case starts from its own f.ini holding `before`, runs one command, and checks the exit
// code, the bytes of the file, stderr and an empty stdout; a failed expectation leaves `after`
// equal to `before`, which is how the cases show that nothing was written.
TEST(ExpectOption, SetsOnlyWhenTheValueIsTheExpectedOne) {
    const struct {
        const char* what;
        std::string before;
        // f.ini is a relative path, so it names the scratch file only because RunTool runs the
        // tool in that folder.
        std::vector<std::string> args;  // after the command, FILE is f.ini
        // 0 when the value was written or already held, 1 when the expectation failed, 2 when the
        // options are misplaced.
        int exitCode;
        // The exact bytes afterwards: with --exact and ident "n ", "n = 4" becomes "n =5", so the
        // blank before the ident stays and the one after "=" goes with the value.
        std::string after;
        std::string err;  // a part of stderr; empty: stderr is empty
    } cases[] = {
        {"common: the value between the blanks matches",
         "[s]\nn = 4 \n",
         {"set", "f.ini", "s", "n", "5", "--expect=4"},
         0,
         "[s]\nn = 5 \n",
         ""},
        {"exact: the blanks are part of the value",
         "[s]\nn = 4\n",
         {"set", "--exact", "f.ini", "s", "n ", "5", "--expect= 4"},
         0,
         "[s]\nn =5\n",
         ""},
        {"exact: without them it is another value",
         "[s]\nn = 4\n",
         {"set", "--exact", "f.ini", "s", "n ", "5", "--expect=4"},
         1,
         "[s]\nn = 4\n",
         "dizevar: set: section \"s\" ident \"n \" holds \" 4\", not \"4\"; nothing was written\n"},
        {"another value",
         "[s]\nn=3\n",
         {"set", "f.ini", "s", "n", "5", "--expect", "4"},
         1,
         "[s]\nn=3\n",
         "dizevar: set: section \"s\" ident \"n\" holds \"3\", not \"4\"; nothing was written\n"},
        {"the last entry of the ident is the one get reads",
         "[s]\nn=4\nn=3\n",
         {"set", "f.ini", "s", "n", "5", "--expect=4"},
         1,
         "[s]\nn=4\nn=3\n",
         "holds \"3\", not \"4\""},
        {"a missing entry is not added",
         "[s]\n",
         {"set", "f.ini", "s", "n", "5", "--expect="},
         1,
         "[s]\n",
         "is missing, so it does not hold \"\""},
        {"the expected empty value", "[s]\nn=\n", {"set", "f.ini", "s", "n", "1", "--expect="}, 0, "[s]\nn=1\n", ""},
        {"already the new value: nothing to write, exit 0",
         "[s]\nn=5\n",
         {"set", "f.ini", "s", "n", "5", "--expect=5"},
         0,
         "[s]\nn=5\n",
         ""},
        {"Windows-1252: the value it holds is shown as UTF-8",
         "[s]\nn=caf\xE9\n",
         {"set", "f.ini", "s", "n", "x", "--expect=cafe"},
         1,
         "[s]\nn=caf\xE9\n",
         "holds \"caf\xC3\xA9\", not \"cafe\""},
        {"Windows-1252: an expected value it cannot write matches nothing",
         "[s]\nn=caf\xE9\n",
         {"set", "f.ini", "s", "n", "x", "--expect=\xE2\x82\xAC"},
         1,
         "[s]\nn=caf\xE9\n",
         "holds \"caf\xC3\xA9\""},
        {"edit: each --expect belongs to the --set before it; all or nothing",
         "[s]\na=1\nb=2\n",
         {"edit", "f.ini", "--set", "s", "a", "10", "--expect=1", "--set", "s", "b", "20", "--expect=9"},
         1,
         "[s]\na=1\nb=2\n",
         "dizevar: --set: section \"s\" ident \"b\" holds \"2\", not \"9\"; nothing was written\n"},
        {"edit: every expectation met",
         "[s]\na=1\nb=2\n",
         {"edit", "f.ini", "--set", "s", "a", "10", "--expect=1", "--set", "s", "b", "20"},
         0,
         "[s]\na=10\nb=20\n",
         ""},
        {"edit: --expect before any --set",
         "[s]\na=1\n",
         {"edit", "f.ini", "--expect=1", "--set", "s", "a", "10"},
         2,
         "[s]\na=1\n",
         "--expect must follow the --set it applies to"},
        {"edit: --expect after a --del",
         "[s]\na=1\n",
         {"edit", "f.ini", "--del", "s", "a", "--expect=1"},
         2,
         "[s]\na=1\n",
         "--expect must follow the --set it applies to"},
    };
    // A fresh ScratchDir per case keeps the edits of one case out of the next.
    for (const auto& c : cases) {
        // Names the case in any failure of the checks below.
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        WriteBytes(dir / "f.ini", c.before);
        const ToolRun run = RunTool(c.args, dir.path());
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(ReadBytes(dir / "f.ini"), c.after);
        // A full message ends in a newline and is matched as a part, as a short one is; a short
        // one such as "holds \"3\", not \"4\"" checks only the core of the message.
        if (c.err.empty())
            EXPECT_EQ(run.err, "");
        else
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        // No case prints to stdout, not even a successful set.
        EXPECT_EQ(run.out, "");
    }
}

// A missing file holds no entry: nothing is created.
TEST(ExpectOption, AMissingFileStaysMissing) {
    ScratchDir dir;
    // The same --expect on a file that is not there at all.
    const ToolRun run = RunTool({"set", "f.ini", "s", "n", "1", "--expect=0"}, dir.path());
    // Exit 1, as for a missing entry, not 2 as for an error.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("is missing"), std::string::npos) << run.err;
    // The failed expectation must not create the file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(dir / "f.ini"));
}

}  // namespace
