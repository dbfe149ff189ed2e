// del and edit: entries and sections deleted, several operations in one
// write, in the file's own text; an operation that finds nothing makes the
// command exit 1 and write nothing.
#include <gtest/gtest.h>

#include <chrono>

#include "run_tool.h"
#include "test_support.h"

using namespace dizevar::testing;

namespace {

// Two sections named window, the first holding width twice and a comment line, with CR LF line
// ends throughout; a section delete removes both window sections with their comments and the blank
// line after the first, while an ident delete or a set reaches only the later one, so left=10 is
// found but title is not.
const std::string kFile =
    "; settings\r\n"
    "[window]\r\n"
    "width=1024\r\n"
    "; the title\r\n"
    "title=Notes\r\n"
    "width=800\r\n"
    "\r\n"
    "[recent]\r\n"
    "file=a.ini\r\n"
    "\r\n"
    "[window]\r\n"
    "left=10\r\n";

// SetUp writes kFile into the fixture's directory before each test, so every test starts from the
// same bytes.
class DelAndEdit : public ::testing::Test {
protected:
    void SetUp() override { WriteBytes(dir_ / "f.ini", kFile); }
    ScratchDir dir_;
};

TEST_F(DelAndEdit, ChangeTheFileAsAsked) {
    // In the edit cases every operation lands in one write, in order: --del-section removes both
    // window sections between two sets, the new section with k=-1 goes after the blank line that
    // ends recent, and its lines take the file's CR LF ends; -1 is read as a value, and FILE and
    // --existing may follow an operation.
    const struct {
        std::vector<std::string> args;
        std::string after;
    } cases[] = {
        {{"del", "f.ini", "window", "left"},
         "; settings\r\n[window]\r\nwidth=1024\r\n; the title\r\ntitle=Notes\r\n"
         "width=800\r\n\r\n[recent]\r\nfile=a.ini\r\n\r\n[window]\r\n"},
        {{"del", "f.ini", "window"}, "; settings\r\n[recent]\r\nfile=a.ini\r\n\r\n"},
        {{"del", "f.ini", "recent", "file"},
         "; settings\r\n[window]\r\nwidth=1024\r\n; the title\r\ntitle=Notes\r\nwidth=800\r\n\r\n[recent]\r\n\r\n"
         "[window]\r\nleft=10\r\n"},
        {{"edit", "f.ini", "--set", "recent", "file", "b.ini", "--del-section", "window", "--set", "new", "k", "-1"},
         "; settings\r\n[recent]\r\nfile=b.ini\r\n\r\n[new]\r\nk=-1\r\n"},
        {{"edit", "--set", "recent", "file", "c.ini", "f.ini", "--existing", "--set", "window", "left", "11"},
         "; settings\r\n[window]\r\nwidth=1024\r\n; the title\r\ntitle=Notes\r\nwidth=800\r\n\r\n[recent]\r\n"
         "file=c.ini\r\n\r\n[window]\r\nleft=11\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[2]);
        // Each case changes f.ini, so the original is written again first; without this each case
        // would start from the result of the one before.
        WriteBytes(dir_ / "f.ini", kFile);
        ToolRun run = RunTool(c.args, dir_.path());
        // A change that succeeds prints nothing on either stream.
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(ReadBytes(dir_ / "f.ini"), c.after);
    }
}

// The common reading: a delete leaves comment lines; the section "" before
// the first header loses only its entries; a set keeps the spacing. The
// same commands with --exact read the comments as entries.
TEST_F(DelAndEdit, DeleteAndEditInEachReading) {
    // In the common reading the line before the first header belongs to section "", idents and
    // values are read without the blanks around them, and the comment lines are no entries.
    const std::string file =
        "# top comment\n"
        "owner = me\n"
        "\n"
        "[window]\n"
        "  width = 1024\n"
        "  ; the title\n"
        "  title = Notes\n"
        "\n"
        "[recent]\n"
        "file = a.ini\n";
    // In the cases with exitCode 1, after is the unchanged file.
    const struct {
        std::vector<std::string> args;
        std::string after;
        int exitCode;
    } cases[] = {
        {{"del", "f.ini", "window", "title"},
         "# top comment\nowner = me\n\n[window]\n  width = 1024\n  ; the title\n\n[recent]\nfile = a.ini\n",
         0},
        {{"del", "f.ini", "", "owner"},
         "# top comment\n\n[window]\n  width = 1024\n  ; the title\n  title = Notes\n\n"
         "[recent]\nfile = a.ini\n",
         0},
        {{"del", "f.ini", ""},
         "# top comment\n\n[window]\n  width = 1024\n  ; the title\n  title = Notes\n\n"
         "[recent]\nfile = a.ini\n",
         0},
        {{"del", "f.ini", "window", ""}, file, 1},  // no comment is an entry
        {{"del", "--exact", "f.ini", "window", ""},
         "# top comment\nowner = me\n\n[window]\n  width = 1024\n  title = Notes\n\n[recent]\nfile = a.ini\n",
         0},
        {{"del", "--exact", "f.ini", "window", "title"}, file, 1},  // the ident is "  title "
        {{"edit", "f.ini", "--set", "window", "height", "768", "--del", "recent", "file", "--set", "", "owner", "you"},
         "# top comment\nowner = you\n\n[window]\n  width = 1024\n  ; the title\n  title = Notes\n  height = 768\n"
         "\n[recent]\n",
         0},
        {{"edit", "--exact", "f.ini", "--set", "window", "height", "768"},
         "# top comment\nowner = me\n\n[window]\n  width = 1024\n  ; the title\n  title = Notes\nheight=768\n\n"
         "[recent]\nfile = a.ini\n",
         0},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        // The whole command line goes in the trace, since several cases share their first
        // arguments.
        SCOPED_TRACE(shown);
        WriteBytes(dir_ / "f.ini", file);
        ToolRun run = RunTool(c.args, dir_.path());
        // Finding nothing is said on stderr.
        EXPECT_EQ(run.err.ends_with("; nothing was written\n"), c.exitCode == 1) << run.err;
        EXPECT_EQ(run.exitCode, c.exitCode);
        // The common set writes height after the last entry of window with the indent and spaced =
        // of the entries around it; the exact one writes a bare height=768 in the same place.
        EXPECT_EQ(ReadBytes(dir_ / "f.ini"), c.after);
    }
}

// Nothing to delete or to change: exit 1, the file not written at all.
TEST_F(DelAndEdit, FindingNothingExitsOneAndWritesNothing) {
    // The time is set back a year, so any write in the cases below would move it visibly, even on
    // a file system whose clock is coarse.
    const std::filesystem::path file = dir_ / "f.ini";
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) - std::chrono::hours(24 * 365));
    const auto before = std::filesystem::last_write_time(file);
    const struct {
        std::vector<std::string> args;
        std::string err;  // which operation found nothing
    } cases[] = {
        // only in the earlier section of the name
        {{"del", "f.ini", "window", "title"},
         "dizevar: del: no ident \"title\" in section \"window\"; nothing was written\n"},
        {{"del", "f.ini", "Window"}, "dizevar: del: no section \"Window\"; nothing was written\n"},
        {{"del", "f.ini", "window", "width\n"},
         "dizevar: del: no ident \"width\\u000a\" in section \"window\"; nothing was written\n"},
        {{"edit", "f.ini", "--set", "window", "left", "1", "--del", "recent", "nothing"},
         "dizevar: --del: no ident \"nothing\" in section \"recent\"; nothing was written\n"},
        {{"edit", "f.ini", "--existing", "--set", "recent", "file", "b.ini", "--set", "recent", "new", "1"},
         "dizevar: --set: no ident \"new\" in section \"recent\"; nothing was written\n"},
        {{"edit", "f.ini", "--del-section", "nowhere"},
         "dizevar: --del-section: no section \"nowhere\"; nothing was written\n"},
    };
    // The file is not written again between cases, since none of them may change it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        ToolRun run = RunTool(c.args, dir_.path());
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.exitCode, 1);
    }
    // An unchanged time shows that no case rewrote the file, not even with the same bytes.
    EXPECT_EQ(std::filesystem::last_write_time(file), before);
    EXPECT_EQ(ReadBytes(file), kFile);
    // A missing file holds nothing to delete, and is not created.
    EXPECT_EQ(RunTool({"del", "missing.ini", "s"}, dir_.path()).exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "missing.ini"));
}

// A malformed command line exits 2 with a message on stderr, before anything is done to the file.
TEST_F(DelAndEdit, RefusesAWrongCommandLine) {
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"edit", "f.ini"},
         "dizevar: edit needs at least one --set, --del or --del-section\n"
         "usage: dizevar edit FILE [--existing] [--set SECTION IDENT VALUE [--expect=OLD] | --del SECTION IDENT | "
         "--del-section SECTION]...\n"},
        {{"edit", "f.ini", "--set", "s", "k"},
         "dizevar: option '--set' needs values (--set SECTION IDENT VALUE)\n"
         "usage: dizevar COMMAND FILE [SECTION [IDENT [VALUE]]]; try 'dizevar --help'\n"},
        {{"edit", "f.ini", "--set=s"},
         "dizevar: option '--set' takes its values as separate arguments (--set SECTION IDENT VALUE)\n"
         "usage: dizevar COMMAND FILE [SECTION [IDENT [VALUE]]]; try 'dizevar --help'\n"},
        {{"edit", "f.ini", "--set", "s", "k=", "v"},
         "dizevar: --set: IDENT holds \"=\", which would end the ident when the file is read\n"},
        {{"del", "f.ini", "--set", "s", "k", "v"},
         "dizevar: option '--set' does not apply to 'del'\noptions of del: -n, --dry-run; --exact\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        ToolRun run = RunTool(c.args, dir_.path());
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.exitCode, 2);
    }
    // None of the refused commands changed f.ini, checked once after them all.
    EXPECT_EQ(ReadBytes(dir_ / "f.ini"), kFile);
}

}  // namespace
