// merge FILE PATCH: every section and entry of PATCH, in its order, set in
// FILE as set would, in one write; --existing only where FILE has the entry.
#include <gtest/gtest.h>

#include "run_tool.h"
#include "test_support.h"

using namespace dizevar::testing;

namespace {

// Ends lines in LF only; in the expected results lines already in the file keep their " = "
// spacing, values set in [a] take the form "y = 20", and new sections are written as the patch
// wrote them.
const char kFile[] = "; app\n[a]\nx = 1\ny = 2\n\n[b]\nz=3\n";

TEST(MergeCommand, SetsWhatThePatchHolds) {
    const struct {
        const char* what;
        std::string patch;
        std::vector<std::string> options;
        int exitCode;
        std::string after;
    } cases[] = {
        {"a value changed, an entry and sections added, an empty one too",
         "[a]\ny=20\nw=5\n[c]\n[b]\nz=3\n[d]\nq=1\n",
         {},
         0,
         "; app\n[a]\nx = 1\ny = 20\nw = 5\n\n[b]\nz=3\n\n[c]\n\n[d]\nq=1\n"},
        {"nothing new", "[b]\nz = 3\n[a]\n", {}, 0, kFile},
        {"an empty patch", "; nothing\n", {}, 0, kFile},
        {"the patch's entries before any header, common reading",
         "y=9\n",
         {},
         0,
         "; app\ny=9\n[a]\nx = 1\ny = 2\n\n[b]\nz=3\n"},
        {"the last of repeated idents wins", "[a]\nx=5\nx=6\n", {}, 0, "; app\n[a]\nx = 6\ny = 2\n\n[b]\nz=3\n"},
        {"--existing: only what is there",
         "[a]\ny=20\nw=5\n[c]\n[b]\nq=1\n",
         {"--existing"},
         0,
         "; app\n[a]\nx = 1\ny = 20\n\n[b]\nz=3\n"},
        {"--existing: nothing there", "[c]\nk=1\n", {"--existing"}, 1, kFile},
        {"exact: blanks belong to the names",
         "[a]\ny=7\n",
         {"--exact"},
         0,
         "; app\n[a]\nx = 1\ny = 2\ny=7\n\n[b]\nz=3\n"},
        {"common: the same patch sets the value", "[a]\ny=7\n", {}, 0, "; app\n[a]\nx = 1\ny = 7\n\n[b]\nz=3\n"},
    };
    // Each case starts from a fresh directory, so what one case writes cannot leak into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        WriteBytes(dir / "f.ini", kFile);
        WriteBytes(dir / "p.ini", c.patch);
        std::vector<std::string> args = {"merge", "f.ini", "p.ini"};
        // Options go right after the command, e.g. {"merge", "--existing", "f.ini", "p.ini"}.
        args.insert(args.begin() + 1, c.options.begin(), c.options.end());
        const ToolRun run = RunTool(args, dir.path());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadBytes(dir / "f.ini"), c.after);
        // The same patch on standard input does the same.
        WriteBytes(dir / "f.ini", kFile);
        // The options were inserted before FILE, so args.back() is still PATCH; "-" makes the tool
        // read the patch from the input given to RunToolWithInput.
        args.back() = "-";
        EXPECT_EQ(RunToolWithInput(args, dir.path(), c.patch).exitCode, c.exitCode);
        EXPECT_EQ(ReadBytes(dir / "f.ini"), c.after);
    }
}

// The created file uses CRLF line ends and a blank line before each later header, unlike the LF of
// p.ini.
TEST(MergeCommand, CreatesAMissingFileAndRefusesWhatItCannotDo) {
    ScratchDir dir;
    WriteBytes(dir / "p.ini", "[s]\nk=v\n[t]\n");
    EXPECT_EQ(RunTool({"merge", "new.ini", "p.ini"}, dir.path()).exitCode, 0);
    EXPECT_EQ(ReadBytes(dir / "new.ini"), "[s]\r\nk=v\r\n\r\n[t]\r\n");
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"merge", "new.ini", "missing.ini"}, "dizevar: Cannot open file \""},
        {{"merge", "-", "-"},
         "dizevar: FILE and PATCH cannot both be standard input\nusage: dizevar merge FILE PATCH\n"},
        {{"merge", "new.ini"}, "dizevar: wrong number of arguments for 'merge'\nusage: dizevar merge FILE PATCH\n"},
    };
    // Only the start of stderr is compared, since the "Cannot open file" message goes on with a
    // path inside the scratch directory.
    for (const auto& c : cases) {
        const ToolRun run = RunTool(c.args, dir.path());
        EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
        EXPECT_EQ(run.exitCode, 2);
    }
    // None of the refused runs changed the file the first merge created.
    EXPECT_EQ(ReadBytes(dir / "new.ini"), "[s]\r\nk=v\r\n\r\n[t]\r\n");
}

}  // namespace
