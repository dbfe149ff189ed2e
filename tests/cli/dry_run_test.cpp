// --dry-run: the edit is shown as a unified diff and nothing is written;
// patch makes of the file exactly what the edit itself writes.
#include <gtest/gtest.h>

#include "run_tool.h"
#include "test_support.h"

using namespace dizevar::testing;

namespace {

// One edit run twice, with -n and without; exitCode is what both runs must return.
struct DryRunCase {
    const char* what;
    std::string before;  // "" with `missing`: no file at all
    bool missing;
    std::vector<std::string> args;  // FILE is f.ini; -n is added
    int exitCode;
};

// The sets at k1 and k9 lie eight lines apart, more than twice the three lines of context, so the
// diff needs more than one hunk.
const std::vector<std::string> kLongFileEdits = {"edit", "f.ini", "--set", "a", "k1",  "v", "--del",
                                                 "a",    "k9",    "--set", "b", "new", "x"};

// Twelve entries, k0 = 0 to k11 = 11, under [a], then [b], whose last line z=1 has no line end.
std::string LongFile() {
    std::string text = "; top\n[a]\n";
    for (int i = 0; i < 12; ++i) text += "k" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    return text + "\n[b]\nz=1";
}

// The diff printed by -n is checked against the real write rather than against fixed text.
TEST(DryRun, PatchGivesWhatTheEditWrites) {
    const DryRunCase cases[] = {
        {"a value, common", "[s]\nn = 1\n", false, {"set", "f.ini", "s", "n", "2"}, 0},
        {"a value, exact", "[s]\nn = 1\n", false, {"set", "--exact", "f.ini", "s", "n ", "2"}, 0},
        {"CR LF line ends stay in the lines", "[s]\r\nn=1\r\nm=2\r\n", false, {"set", "f.ini", "s", "o", "3"}, 0},
        {"the last line without a line end", "[s]\nn=1", false, {"set", "f.ini", "s", "n", "2"}, 0},
        {"a line added after one without a line end", "[s]\nn=1", false, {"set", "f.ini", "t", "n", "2"}, 0},
        {"a section deleted", "[a]\nx=1\n\n[b]\ny=2\n", false, {"del", "f.ini", "a"}, 0},
        {"a comment line is an entry of the empty ident, exact",
         "[a]\nx=1\n;c\n",
         false,
         {"del", "--exact", "f.ini", "a", ""},
         0},
        {"UTF-8 with its mark",
         "\xEF\xBB\xBF[caf\xC3\xA9]\nk=1\n",
         false,
         {"set", "f.ini", "caf\xC3\xA9", "k", "\xE2\x82\xAC"},
         0},
        {"a file that does not exist", "", true, {"set", "f.ini", "s", "n", "1"}, 0},
        {"several hunks", LongFile(), false, kLongFileEdits, 0},
        {"--expect met", "[s]\nn=1\n", false, {"set", "--expect=1", "f.ini", "s", "n", "2"}, 0},
        {"rewrite", "; c\n[a]\nk=1\n\n\n# n\n[b]\r\nx=2", false, {"rewrite", "f.ini"}, 0},
        {"merge", "[a]\nk=1\n\n[b]\nx=2", false, {"merge", "f.ini", "patch.ini"}, 0},
        {"merge into a file that does not exist", "", true, {"merge", "f.ini", "patch.ini"}, 0},
    };
    for (const DryRunCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets two fresh directories: dry for the -n run and real for the write it is
        // compared against.
        ScratchDir dry, real;
        if (!c.missing) {
            WriteBytes(dry / "f.ini", c.before);
            WriteBytes(real / "f.ini", c.before);
        }
        // Both get the same patch.ini, which only the merge cases read.
        for (const ScratchDir* d : {&dry, &real}) WriteBytes(*d / "patch.ini", "[a]\nk=10\nn=1\n[c]\n[b]\ny=3\n");
        std::vector<std::string> args = c.args;
        // -n goes right after the command name, before the other options and FILE.
        args.insert(args.begin() + 1, "-n");
        const ToolRun shown = RunTool(args, dry.path());
        EXPECT_EQ(shown.exitCode, c.exitCode);
        // The dry run neither creates a missing file nor changes an existing one.
        EXPECT_EQ(std::filesystem::exists(dry / "f.ini"), !c.missing);
        if (!c.missing) EXPECT_EQ(ReadBytes(dry / "f.ini"), c.before);
        const ToolRun done = RunTool(c.args, real.path());
        EXPECT_EQ(done.exitCode, c.exitCode);
        EXPECT_EQ(shown.err, done.err);  // rewrite's report of what it drops, the same both times
        // Every case must change the file, so the diff compared below is never empty.
        ASSERT_NE(ReadBytes(real / "f.ini"), c.before);
        EXPECT_TRUE(shown.out.starts_with("--- f.ini\n+++ f.ini\n@@ ")) << shown.out;
#ifdef DIZEVAR_PATCH
        // patch applies the shown diff to the untouched copy in dry, and the result must equal the
        // bytes the real run wrote, line ends and a last line without a line end included.
        WriteBytes(dry / "change.diff", shown.out);
        const ToolRun patched = RunProgram(DIZEVAR_PATCH, {"-s", "-i", "change.diff"}, dry.path());
        EXPECT_EQ(patched.exitCode, 0) << patched.out << patched.err;
        EXPECT_EQ(ReadBytes(dry / "f.ini"), ReadBytes(real / "f.ini")) << shown.out;
#endif
    }
}

// The diff as diff -u writes it, and the other exit codes of the edits.
TEST(DryRun, PrintsAUnifiedDiffAndExitsAsTheEdit) {
    const struct {
        const char* what;
        std::string before;
        std::vector<std::string> args;
        int exitCode;
        std::string out;
        std::string err;
    } cases[] = {
        {"three lines of context, no line end at the end",
         "; c\n[a]\nk=1\nx=2\ny=3\nz=4\nw=5\nv=6\n[b]\nq=1",
         {"edit", "-n", "f.ini", "--set", "a", "z", "40", "--del", "b", "q"},
         0,
         "--- f.ini\n+++ f.ini\n@@ -3,8 +3,7 @@\n k=1\n x=2\n y=3\n-z=4\n+z=40\n w=5\n v=6\n [b]\n"
         "-q=1\n\\ No newline at end of file\n",
         ""},
        {"Windows-1252 shown as UTF-8",
         "[s]\nn=caf\xE9\n",
         {"set", "--dry-run", "f.ini", "s", "n", "th\xC3\xA9"},
         0,
         "--- f.ini\n+++ f.ini\n@@ -1,2 +1,2 @@\n [s]\n-n=caf\xC3\xA9\n+n=th\xC3\xA9\n",
         ""},
        {"nothing to change", "[s]\nn=1\n", {"set", "-n", "f.ini", "s", "n", "1"}, 0, "", ""},
        {"nothing to delete", "[s]\nn=1\n", {"del", "-n", "f.ini", "s", "m"}, 1, "", ""},
        {"--expect not met",
         "[s]\nn=1\n",
         {"set", "-n", "--expect=2", "f.ini", "s", "n", "3"},
         1,
         "",
         "dizevar: set: section \"s\" ident \"n\" holds \"1\", not \"2\"; nothing was written\n"},
        {"a refused value", "[s]\nn=1\n", {"set", "-n", "f.ini", "s", "n", " 3"}, 2, "", "dizevar: "},
    };
    // Each case starts from its own fresh file, which must hold its bytes afterwards since every
    // run is a dry run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        WriteBytes(dir / "f.ini", c.before);
        const ToolRun run = RunTool(c.args, dir.path());
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, c.out);
        // err is matched by its start, so the refused value needs only the dizevar: prefix.
        EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
        EXPECT_EQ(ReadBytes(dir / "f.ini"), c.before);
    }
}

}  // namespace
