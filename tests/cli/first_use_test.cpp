// What a first use meets: the help and the list of commands, a quiet
// exists, a default for a file that is not there, the edit commands as
// filters of standard input, and a folder that refuses the new file.
#include <gtest/gtest.h>

#include <sstream>

#include "run_tool.h"
#include "test_support.h"

#ifndef _WIN32
#include "fault/fault_support.h"
#endif

using namespace dizevar::testing;

namespace {

TEST(FirstUse, HelpFitsAScreenAndHelpIsACommand) {
    ScratchDir dir;
    const ToolRun help = RunTool({"--help"}, dir.path());
    EXPECT_EQ(help.exitCode, 0);
    std::istringstream in(help.out);
    size_t lines = 0;
    for (std::string line; std::getline(in, line); ++lines) EXPECT_LE(line.size(), 80u) << line;
    EXPECT_LE(lines, 40u);
    for (const char* part : {"usage: dizevar", "Commands:", "Options", "Exit status:", "dizevar(1)"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    const ToolRun asCommand = RunTool({"help"}, dir.path());
    EXPECT_EQ(asCommand.out, help.out);
    EXPECT_EQ(asCommand.exitCode, 0);
}

TEST(FirstUse, QuietExistsAndADefaultForAMissingFile) {
    ScratchDir dir;
    WriteBytes(dir / "f.ini", "[s]\nk=v\n");
    WriteBytes(dir / "plain", "x");
    const struct {
        std::vector<std::string> args;
        std::string out;
        int exitCode;
    } cases[] = {
        {{"exists", "-q", "f.ini", "s"}, "", 0},
        {{"exists", "--quiet", "f.ini", "s", "k"}, "", 0},
        {{"exists", "-q", "f.ini", "s", "q"}, "", 1},
        {{"get", "--default=d", "missing.ini", "s", "k"}, "d\n", 0},
        {{"get", "--default=7", "--type=int", "missing.ini", "s", "k"}, "7\n", 0},
        {{"get", "missing.ini", "s", "k"}, "", 2},
#ifndef _WIN32
        // Not missing: a path through a file. Windows reports such a path
        // as not found, the same as a missing file.
        {{"get", "--default=d", "plain/x.ini", "s", "k"}, "", 2},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
        const ToolRun run = RunTool(c.args, dir.path());
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.err.empty(), c.exitCode != 2) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.ini"));
}

// FILE "-" of an edit command: standard input edited in memory and printed,
// byte for byte what the same edit writes to a file; the text unchanged
// when the edit finds nothing.
TEST(FirstUse, EditCommandsFilterStandardInput) {
    ScratchDir dir;
    const std::string input = "; top\r\n[s]\r\nk = 1\r\n\r\n[t]\nx=2";
    const struct {
        std::vector<std::string> args;  // FILE stands second
        int exitCode;
        std::string err;
    } cases[] = {
        {{"set", "-", "s", "k", "2"}, 0, ""},
        {{"set", "-", "u", "new", "3"}, 0, ""},
        {{"del", "-", "t"}, 0, ""},
        {{"edit", "-", "--set", "t", "x", "3", "--del", "s", "k"}, 0, ""},
        {{"set", "--exact", "-", "s", "k ", "4"}, 0, ""},
        {{"del", "-", "s", "missing"}, 1, "dizevar: del: no ident \"missing\" in section \"s\"; nothing was written\n"},
        {{"set", "--expect=9", "-", "s", "k", "2"},
         1,
         "dizevar: set: section \"s\" ident \"k\" holds \"1\", not \"9\"; nothing was written\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[2]);
        const ToolRun filtered = RunToolWithInput(c.args, dir.path(), input);
        EXPECT_EQ(filtered.exitCode, c.exitCode);
        EXPECT_EQ(filtered.err, c.err);
        WriteBytes(dir / "f.ini", input);
        std::vector<std::string> onFile = c.args;
        for (std::string& a : onFile)
            if (a == "-") a = "f.ini";
        EXPECT_EQ(RunTool(onFile, dir.path()).exitCode, c.exitCode);
        EXPECT_EQ(filtered.out, ReadBytes(dir / "f.ini"));
    }
    const ToolRun dry = RunToolWithInput({"set", "-n", "-", "s", "k", "2"}, dir.path(), input);
    EXPECT_EQ(dry.out,
              "--- -\n+++ -\n@@ -1,6 +1,6 @@\n ; top\r\n [s]\r\n-k = 1\r\n+k = 2\r\n \r\n [t]\n x=2\n"
              "\\ No newline at end of file\n");
    EXPECT_EQ(dry.exitCode, 0);
}

#ifndef _WIN32
// The new file that replaces FILE is made in its folder: where the folder
// refuses it (a read-only file system, which refuses root too), the message
// names the folder; nothing is written.
TEST(FirstUse, AFolderThatRefusesTheNewFileIsNamed) {
    ScratchDir dir;
    const std::filesystem::path mnt = dir / "mnt";
    TmpfsMount tmpfs(mnt, "size=64k");
    if (!tmpfs.failure().empty()) GTEST_SKIP() << tmpfs.failure();
    WriteBytes(mnt / "f.ini", "[s]\nk=1\n");
    ASSERT_EQ(::mount("tmpfs", mnt.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0) << std::strerror(errno);
    const std::string err =
        "dizevar: cannot create a new file in folder \"" + Utf8(AsToolSeesIt(mnt)) + "\": Read-only file system\n";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"set", "mnt/f.ini", "s", "k", "2"},
                                                 {"set", "mnt/new.ini", "s", "k", "2"},
                                                 {"rewrite", "mnt/f.ini"}}) {
        SCOPED_TRACE(args[1]);
        const ToolRun run = RunTool(args, dir.path());
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), err);
        EXPECT_EQ(run.exitCode, 2);
    }
    EXPECT_EQ(ReadBytes(mnt / "f.ini"), "[s]\nk=1\n");
}
#endif

}  // namespace
