// Errors: a command line the tool cannot run, arguments it cannot take,
// files the store cannot open, output that cannot be written. Each prints
// nothing on stdout, its message on stderr, and exits 2.
#include <gtest/gtest.h>

#include "run_tool.h"
#include "system_reasons.h"
#include "test_support.h"

using namespace dizevar::testing;

namespace {

// Follows the unknown-command and missing-command messages. Argument-count and empty-FILE errors
// print the command's own usage line instead.
const std::string kGeneralHint = "usage: dizevar COMMAND FILE [SECTION [IDENT [VALUE]]]; try 'dizevar --help'\n";
const std::string kCommandsHint =
    "commands: dump sections idents list get exists set del edit merge diff rewrite\n" + kGeneralHint;

TEST(CliErrors, ShowTheMessageAndExit2) {
    ScratchDir dir;
    WriteBytes(dir / "f.ini", "[s]\r\nk=v\r\n");
    std::filesystem::create_directory(dir / "folder");
    // Messages show the absolute path even for relative FILE arguments. For example,
    // ../<folder>/missing.ini is reported as this path joined with missing.ini.
    const std::filesystem::path abs = AsToolSeesIt(dir.path());
    // Suggestions cover a case difference (DUMP), a missing letter (lst) and swapped letters
    // (sectoins). 'x' gets none, and neither does 'fetch'.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{}, "dizevar: no command given\n" + kCommandsHint},
        {{"fetch", "f.ini"}, "dizevar: unknown command 'fetch'\n" + kCommandsHint},
        {{"DUMP", "f.ini"}, "dizevar: unknown command 'DUMP'; did you mean 'dump'?\n" + kCommandsHint},
        {{"lst", "f.ini"}, "dizevar: unknown command 'lst'; did you mean 'list'?\n" + kCommandsHint},
        {{"sectoins", "f.ini"}, "dizevar: unknown command 'sectoins'; did you mean 'sections'?\n" + kCommandsHint},
        {{"x", "f.ini"}, "dizevar: unknown command 'x'\n" + kCommandsHint},
        {{"dump"}, "dizevar: wrong number of arguments for 'dump'\nusage: dizevar dump FILE\n"},
        {{"sections", "f.ini", "s"},
         "dizevar: wrong number of arguments for 'sections'\nusage: dizevar sections FILE\n"},
        {{"idents", "f.ini"}, "dizevar: wrong number of arguments for 'idents'\nusage: dizevar idents FILE SECTION\n"},
        {{"get", "f.ini", "s"},
         "dizevar: wrong number of arguments for 'get'\nusage: dizevar get FILE SECTION IDENT\n"},
        {{"exists", "f.ini"},
         "dizevar: wrong number of arguments for 'exists'\nusage: dizevar exists FILE SECTION [IDENT]\n"},
        {{"exists", "f.ini", "s", "k", "x"},
         "dizevar: wrong number of arguments for 'exists'\nusage: dizevar exists FILE SECTION [IDENT]\n"},
        {{"set", "f.ini", "s", "k"},
         "dizevar: wrong number of arguments for 'set'\nusage: dizevar set FILE SECTION IDENT VALUE\n"},
        {{"dump", ""}, "dizevar: FILE is empty\nusage: dizevar dump FILE\n"},
        {{"set", "", "s", "k", "v"}, "dizevar: FILE is empty\nusage: dizevar set FILE SECTION IDENT VALUE\n"},
#ifndef _WIN32  // a Windows command line is UTF-16 and holds no bytes
        {{"dump", "f\xFF.ini"}, "dizevar: FILE is not valid UTF-8\n"},
        {{"get", "f.ini", "s\xC3", "k"}, "dizevar: SECTION is not valid UTF-8\n"},
        {{"exists", "f.ini", "s", "\xC0\xAF"}, "dizevar: IDENT is not valid UTF-8\n"},        // overlong
        {{"set", "f.ini", "s", "k", "\xED\xA0\x80"}, "dizevar: VALUE is not valid UTF-8\n"},  // a surrogate
#endif
        {{"dump", "missing.ini"},
         "dizevar: Cannot open file \"" + Utf8(abs / "missing.ini") + "\". " + NoSuchFile() + "\n"},
        {{"get", "../" + Utf8(dir.path().filename()) + "/missing.ini", "s", "k"},
         "dizevar: Cannot open file \"" + Utf8(abs / "missing.ini") + "\". " + NoSuchFile() + "\n"},
        {{"sections", "folder"}, "dizevar: Cannot open file \"" + Utf8(abs / "folder") + "\". " + IsAFolder() + "\n"},
        {{"exists", "f.ini/x", "s"},
         "dizevar: Cannot open file \"" + Utf8(abs / "f.ini" / "x") + "\". " + UnderAFile() + "\n"},
    };
    for (const auto& c : cases) {
        // A failure is labelled with the expected stderr, which tells the cases apart.
        SCOPED_TRACE(c.err);
        ToolRun run = RunTool(c.args, dir.path());
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.exitCode, 2);
    }
    // None of the failing runs changed the existing file.
    EXPECT_EQ(ReadBytes(dir / "f.ini"), "[s]\r\nk=v\r\n");
}

TEST(CliErrors, AFailedWriteOfTheOutputIsAnError) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no device that is always full";
#endif
    // Every write to /dev/full fails with no space left on the device.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    ScratchDir dir;
    WriteBytes(dir / "f.ini", "[s]\r\nk=v\r\n");
    // The third argument names where stdout goes, so the dump's own output cannot be written.
    ToolRun run = RunTool({"dump", "f.ini"}, dir.path(), "/dev/full");
    EXPECT_EQ(run.err, "dizevar: cannot write the output: No space left on device\n");
    EXPECT_EQ(run.exitCode, 2);
}

}  // namespace
