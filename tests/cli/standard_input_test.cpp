// FILE "-": standard input, read to its end whatever it is (a pipe, a file,
// a folder by mistake, nothing at all) and decoded exactly as a file is,
// in memory.
#include <gtest/gtest.h>

#include <tuple>

#include "run_tool.h"
#include "test_support.h"

using namespace dizevar::testing;

namespace {

// The same INI text, "[sé]", "k=café", "x=1", in each encoding a file may
// have; every one reads as these names and values.
TEST(StandardInput, DecodesEachEncodingAsAFileDoes) {
    ScratchDir dir;
    const std::u16string text = u"[s\u00e9]\r\nk=caf\u00e9\r\nx=1\r\n";
    const struct {
        const char* encoding;
        std::string bytes;
    } cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF[s\xC3\xA9]\r\nk=caf\xC3\xA9\r\nx=1\r\n"},
        {"UTF-8 without a mark", "[s\xC3\xA9]\nk=caf\xC3\xA9\nx=1\n"},
        {"Windows-1252", "[s\xE9]\rk=caf\xE9\rx=1"},
        {"UTF-16LE", Utf16File(text, ByteOrder::LittleEndian)},
        {"UTF-16BE", Utf16File(text, ByteOrder::BigEndian)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        WriteBytes(dir / "f.ini", c.bytes);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"get", "-", "s\xC3\xA9", "k"}, {"list", "-"}, {"dump", "-"}}) {
            ToolRun piped = RunToolWithInput(args, dir.path(), c.bytes);
            std::vector<std::string> fileArgs = args;
            fileArgs[1] = "f.ini";
            ToolRun fromFile = RunTool(fileArgs, dir.path());
            EXPECT_EQ(piped.out, fromFile.out);
            EXPECT_EQ(piped.err, "");
            EXPECT_EQ(piped.exitCode, 0);
        }
        EXPECT_EQ(RunToolWithInput({"get", "-", "s\xC3\xA9", "k"}, dir.path(), c.bytes).out, "caf\xC3\xA9\n");
        EXPECT_EQ(RunToolWithInput({"list", "-"}, dir.path(), c.bytes).out,
                  "s\xC3\xA9\tk\tcaf\xC3\xA9\ns\xC3\xA9\tx\t1\n");
    }
    // Ill-formed UTF-8 after the mark reads as an empty text, from a file and from a pipe alike.
    EXPECT_EQ(RunToolWithInput({"dump", "-"}, dir.path(), "\xEF\xBB\xBF[s]\r\nk=\xFF\r\n").out, "[]\n");
}

TEST(StandardInput, EveryReadingCommandTakesIt) {
    ScratchDir dir;
    const std::string ini = "[a]\nk=1\nk=2\n[b]\nx=y\n";
    const struct {
        std::vector<std::string> args;
        std::string out;
        int exitCode;
    } cases[] = {
        {{"dump", "-"},
         "[\n  {\"name\": \"a\", \"idents\": [[\"k\", \"1\"], [\"k\", \"2\"]]},\n"
         "  {\"name\": \"b\", \"idents\": [[\"x\", \"y\"]]}\n]\n",
         0},
        {{"sections", "-"}, "a\nb\n", 0},
        {{"idents", "-", "a"}, "k\nk\n", 0},
        {{"get", "-", "a", "k"}, "2\n", 0},
        {{"get", "--all", "-", "a", "k"}, "1\n2\n", 0},
        {{"exists", "-", "b", "x"}, "0\n", 0},
        {{"exists", "-", "c"}, "-1\n", 1},
        {{"list", "-", "b"}, "x\ty\n", 0},
        {{"list", "--format=sh", "-", "b"}, "x='y'\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        ToolRun run = RunToolWithInput(c.args, dir.path(), ini);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitCode, c.exitCode);
    }
}

// A pipe far larger than its buffer, and a file given as stdin, which the
// tool reads from where the shell left it.
TEST(StandardInput, ReadsAPipeToItsEndAndAFileFromItsOffset) {
    ScratchDir dir;
    std::string ini = "[big]\n";
    for (int i = 0; i < 100000; ++i) ini += "k" + std::to_string(i) + "=v\n";
    ini += "last=yes\n";
    ToolRun run = RunToolWithInput({"get", "-", "big", "last"}, dir.path(), ini);
    EXPECT_EQ(run.out, "yes\n");
    EXPECT_EQ(run.exitCode, 0);

    WriteBytes(dir / "f.ini", "[s]\nk=v\n");
    RunSetup setup;
    setup.cwd = dir.path();
    setup.input = dir / "f.ini";
    EXPECT_EQ(RunTool({"get", "-", "s", "k"}, setup).out, "v\n");
#ifdef DIZEVAR_SH
    // The first line is read by the shell; the tool gets the rest, so "[s]"
    // is gone and k=v stands before any header: in the section "", which
    // the exact reading does not have.
    ToolRun rest = RunProgram(DIZEVAR_SH, {"-c", "read -r line; \"$0\" sections -", DIZEVAR_TOOL}, setup);
    EXPECT_EQ(rest.out, "\n");
    EXPECT_EQ(rest.exitCode, 0);
#endif
}

// A file named "-" is reached as ./-; "-" itself never names a file.
TEST(StandardInput, DotSlashDashIsAFile) {
    ScratchDir dir;
    WriteBytes(dir / "-", "[file]\nk=from the file\n");
    EXPECT_EQ(RunToolWithInput({"get", "./-", "file", "k"}, dir.path(), "[file]\nk=from stdin\n").out,
              "from the file\n");
    EXPECT_EQ(RunToolWithInput({"get", "-", "file", "k"}, dir.path(), "[file]\nk=from stdin\n").out, "from stdin\n");
}

// POSIX reasons; Windows has its own in cli_windows_test.cpp.
#ifndef _WIN32
TEST(StandardInput, ErrorsNameStandardInput) {
    ScratchDir dir;
    const struct {
        const char* what;
        RunSetup setup;
        std::string err;
    } cases[] = {
        {"a folder as stdin",
         {dir.path(), {}, dir.path(), false, {}, {}},
         "dizevar: cannot read standard input: Is a directory\n"},
        {"stdin closed",
         {dir.path(), {}, "/dev/null", true, {}, {}},
         "dizevar: cannot read standard input: Bad file descriptor\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ToolRun run = RunTool({"sections", "-"}, c.setup);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.exitCode, 2);
    }
}

// Standard input is parsed in memory: no temporary folder is needed, not
// even for 3 MB of it, so a TMPDIR that cannot hold a file (a path through
// a regular file; as root, mode bits would deny nothing) changes nothing.
TEST(StandardInput, NeedsNoTemporaryFile) {
    ScratchDir dir;
    WriteBytes(dir / "plain", "x");
    std::string ini = "[big]\n";
    while (ini.size() < 3'000'000) ini += "k" + std::to_string(ini.size()) + "=" + std::string(40, 'v') + "\n";
    ini += "last=yes\n";
    RunSetup setup{dir.path(), ini, {}, false, {"TMPDIR=" + (dir / "plain" / "tmp").string()}, {}};
    for (const auto& [args, out, exitCode] :
         {std::tuple<std::vector<std::string>, std::string, int>{{"get", "-", "big", "last"}, "yes\n", 0},
          {{"get", "-", "big", "missing"}, "", 1},
          {{"get", "--exact", "-", "big", "last"}, "yes\n", 0}}) {
        ToolRun run = RunTool(args, setup);
        EXPECT_EQ(run.out, out);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitCode, exitCode);
    }
}
#endif

}  // namespace
