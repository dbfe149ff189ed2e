// rename: every section of a name, or every entry of an ident in the last
// section of that name, renamed in the file's own text; a taken name is
// refused unless --force, and finding nothing exits 1 and writes nothing.
// Each case runs on FILE and again as a filter on standard input.
#include <gtest/gtest.h>

#include "run_tool.h"
#include "test_support.h"

using namespace dizevar::testing;

namespace {

// Blanks around the names, a section name twice, an ident ("n") only in the
// earlier section of that name.
const char kFile[] = "; app\n[ a ]\nk = 1\nn=2\n\n[b]\nk=3\n[ a ]\nk = 4\nm = 5\n";

TEST(RenameCommand, RenamesInBothReadingsRefusesAndFindsNothing) {
    const struct {
        const char* what;
        std::vector<std::string> args;  // after FILE; options first
        int exitCode;
        std::string after;
        std::string err;  // what stderr holds; "" for nothing
    } cases[] = {
        {"every section of the name, the blanks kept",
         {"a", "c"},
         0,
         "; app\n[ c ]\nk = 1\nn=2\n\n[b]\nk=3\n[ c ]\nk = 4\nm = 5\n",
         ""},
        {"an ident of the last section only, the blanks kept",
         {"a", "k", "key"},
         0,
         "; app\n[ a ]\nk = 1\nn=2\n\n[b]\nk=3\n[ a ]\nkey = 4\nm = 5\n",
         ""},
        {"an ident of an earlier section of the name is not taken",
         {"a", "m", "n"},
         0,
         "; app\n[ a ]\nk = 1\nn=2\n\n[b]\nk=3\n[ a ]\nk = 4\nn = 5\n",
         ""},
        {"a taken section name", {"a", "b"}, 2, kFile, "Section \"b\" exists already\n"},
        {"a taken ident", {"a", "k", "m"}, 2, kFile, "Section \"a\" already has ident \"m\"\n"},
        {"--force joins the sections",
         {"--force", "b", "a"},
         0,
         "; app\n[ a ]\nk = 1\nn=2\n\n[a]\nk=3\n[ a ]\nk = 4\nm = 5\n",
         ""},
        {"--force joins the entries",
         {"--force", "a", "k", "m"},
         0,
         "; app\n[ a ]\nk = 1\nn=2\n\n[b]\nk=3\n[ a ]\nm = 4\nm = 5\n",
         ""},
        {"no section", {"x", "y"}, 1, kFile, "dizevar: rename: no section \"x\"; nothing was written\n"},
        {"no ident in the last section of the name",
         {"a", "n", "o"},
         1,
         kFile,
         "dizevar: rename: no ident \"n\" in section \"a\"; nothing was written\n"},
        {"a new ident the file would read back as another",
         {"a", "k", "x=y"},
         2,
         kFile,
         "dizevar: NEWNAME holds \"=\", which would end the ident when the file is read\n"},
        {"common: no header to rename the empty name to", {"b", ""}, 2, kFile, "cannot be renamed to the empty name"},
        {"exact: the blanks belong to the name", {"--exact", "a", "c"}, 1, kFile, "no section \"a\""},
        {"exact: the name with its blanks",
         {"--exact", " a ", "c"},
         0,
         "; app\n[c]\nk = 1\nn=2\n\n[b]\nk=3\n[c]\nk = 4\nm = 5\n",
         ""},
        {"exact: an ident with its blank",
         {"--exact", " a ", "k ", "key"},
         0,
         "; app\n[ a ]\nk = 1\nn=2\n\n[b]\nk=3\n[ a ]\nkey= 4\nm = 5\n",
         ""},
        {"exact: a header for the empty name",
         {"--exact", "b", ""},
         0,
         "; app\n[ a ]\nk = 1\nn=2\n\n[]\nk=3\n[ a ]\nk = 4\nm = 5\n",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        WriteBytes(dir / "f.ini", kFile);
        std::vector<std::string> args = {"rename", "f.ini"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = RunTool(args, dir.path());
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, "");
        if (c.err.empty())
            EXPECT_EQ(run.err, "");
        else
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_EQ(ReadBytes(dir / "f.ini"), c.after);

        // As a filter: the renamed text, the text as it came when nothing
        // was found, nothing for a refusal; the file is not touched.
        args[1] = "-";
        const ToolRun filtered = RunToolWithInput(args, dir.path(), kFile);
        EXPECT_EQ(filtered.exitCode, c.exitCode);
        EXPECT_EQ(filtered.out, c.exitCode == 2 ? "" : c.after);
        if (!c.err.empty()) EXPECT_NE(filtered.err.find(c.err), std::string::npos) << filtered.err;
        EXPECT_EQ(ReadBytes(dir / "f.ini"), c.after);
    }
    // A missing file has nothing to rename, and is not created.
    ScratchDir dir;
    EXPECT_EQ(RunTool({"rename", "missing.ini", "a", "b"}, dir.path()).exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.ini"));
}

}  // namespace
