// diff FILE1 FILE2: what a program reading the two files sees differently
// (the last-wins value of every section and ident), one record per
// difference, in FILE1's order, then what FILE2 adds.
#include <gtest/gtest.h>

#include "run_tool.h"
#include "test_support.h"

using namespace dizevar::testing;

namespace {

using namespace std::string_literals;

// Repeated sections and idents (the last wins), a section only in each, an
// entry changed, gone and added, and names that differ only in blanks.
const char kFirst[] =
    "[a]\n"
    "k = 1\n"
    "j=2\n"
    "k=old\n"
    "[gone]\n"
    "x=1\n"
    "[b]\n"
    "m=1\n";
const char kSecond[] =
    "; the same names, another order\n"
    "[b]\n"
    "m = 1\n"
    "n=2\n"
    "[a]\n"
    "k=new\n"
    "[new]\n"
    "y=5\n";

TEST(DiffCommand, ReportsWhatAReaderSeesDifferently) {
    ScratchDir dir;
    WriteBytes(dir / "one.ini", kFirst);
    WriteBytes(dir / "two.ini", kSecond);
    WriteBytes(dir / "same.ini", "[a]\nk=old\nj=2\n[gone]\nx = 1\n[b]\nm=1\n");
    const struct {
        std::vector<std::string> args;
        std::string out;
        int exitCode;
    } cases[] = {
        {{"diff", "one.ini", "two.ini"},
         "-\ta\tk\told\n+\ta\tk\tnew\n-\ta\tj\t2\n-\tgone\n-\tgone\tx\t1\n+\tb\tn\t2\n+\tnew\n+\tnew\ty\t5\n",
         1},
        {{"diff", "two.ini", "one.ini"},
         "-\tb\tn\t2\n-\ta\tk\tnew\n+\ta\tk\told\n+\ta\tj\t2\n-\tnew\n-\tnew\ty\t5\n+\tgone\n+\tgone\tx\t1\n",
         1},
        {{"diff", "one.ini", "same.ini"}, "", 0},
        {{"diff", "one.ini", "one.ini"}, "", 0},
        // In the exact reading the blanks belong to the names and values.
        {{"diff", "--exact", "one.ini", "same.ini"}, "-\ta\tk \t 1\n-\tgone\tx\t1\n+\tgone\tx \t 1\n"s, 1},
        {{"diff", "-z", "one.ini", "two.ini"},
         "-\na\nk\nold\0+\na\nk\nnew\0-\na\nj\n2\0-\ngone\0-\ngone\nx\n1\0+\nb\nn\n2\0+\nnew\0+\nnew\ny\n5\0"s,
         1},
        {{"diff", "--format=json", "same.ini", "two.ini"},
         "[\n  [\"-\", \"a\", \"k\", \"old\"],\n  [\"+\", \"a\", \"k\", \"new\"],\n  [\"-\", \"a\", \"j\", \"2\"],\n"
         "  [\"-\", \"gone\"],\n  [\"-\", \"gone\", \"x\", \"1\"],\n  [\"+\", \"b\", \"n\", \"2\"],\n"
         "  [\"+\", \"new\"],\n  [\"+\", \"new\", \"y\", \"5\"]\n]\n",
         1},
        {{"diff", "--format=json", "one.ini", "same.ini"}, "[]\n", 0},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const ToolRun run = RunTool(c.args, dir.path());
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitCode, c.exitCode);
    }
    const ToolRun piped = RunToolWithInput({"diff", "one.ini", "-"}, dir.path(), kSecond);
    EXPECT_EQ(piped.out, RunTool({"diff", "one.ini", "two.ini"}, dir.path()).out);
}

// A file and its own rewrite hold the same in the exact reading, which the
// rewrite keeps: lines before the first header, blank lines, line ends,
// comments turned into entries, repeated names, the encoding.
TEST(DiffCommand, AFileAndItsRewriteDoNotDiffer) {
    ScratchDir dir;
    const std::string text = "; top\nx=0\n[a]\r\nk = 1\n\n; note\n[b]\nk=2\n[a]\nk=3\ncaf\xC3\xA9=\xE2\x82\xAC\n";
    WriteBytes(dir / "f.ini", text);
    WriteBytes(dir / "r.ini", text);
    ASSERT_EQ(RunTool({"rewrite", "r.ini"}, dir.path()).exitCode, 0);
    ASSERT_NE(ReadBytes(dir / "r.ini"), text);
    const ToolRun run = RunTool({"diff", "--exact", "f.ini", "r.ini"}, dir.path());
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.exitCode, 0);
}

TEST(DiffCommand, Errors) {
    ScratchDir dir;
    WriteBytes(dir / "f.ini", "[s]\n");
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"diff", "f.ini", "missing.ini"}, "dizevar: Cannot open file \""},
        {{"diff", "-", "-"}, "dizevar: FILE1 and FILE2 cannot both be standard input\n"},
        {{"diff", "--format=sh", "f.ini", "f.ini"}, "dizevar: diff has no --format=sh; its formats: json\n"},
        {{"diff", "-z", "--format=json", "f.ini", "f.ini"}, "dizevar: -z and --format=json do not go together\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunTool(c.args, dir.path());
        EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.exitCode, 2);
    }
}

}  // namespace
