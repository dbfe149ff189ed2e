// The tool as a Windows program: its arguments arrive as UTF-16 and reach
// the store exactly, whatever a command line may carry, and what it prints
// is the same bytes as on Linux (UTF-8, LF, no mark).
#include <gtest/gtest.h>

#include "run_tool.h"
#include "system_reasons.h"
#include "test_support.h"

using namespace dizevar::testing;

namespace {

TEST(WindowsTool, NonAsciiFileNamesAndTextsRoundTrip) {
    ScratchDir dir;
    const std::filesystem::path folder = dir.path() / L"\u00dcn\u00efc\u00f6d\u00e9 \u76ee\u5f55";
    std::filesystem::create_directory(folder);
    const std::string file =
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80.ini";
    const std::string section =
        "Stra\xC3\x9F"
        "e";
    const std::string value = "v\xC3\xA4rde \xE2\x9C\x93";

    ToolRun set = RunTool({"set", file, section, "\xE5\x90\x8D\xE5\x89\x8D", value}, folder);
    EXPECT_EQ(set.err, "");
    EXPECT_EQ(set.exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(folder / L"Gr\u00fc\u00dfe \u65e5\u672c \U0001F600.ini"));

    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"get", file, section, "\xE5\x90\x8D\xE5\x89\x8D"}, value + "\n"},
        {{"sections", file}, section + "\n"},
        {{"dump", file},
         "[\n  {\"name\": \"" + section + "\", \"idents\": [[\"\xE5\x90\x8D\xE5\x89\x8D\", \"" + value + "\"]]}\n]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        ToolRun run = RunTool(c.args, folder);
        EXPECT_EQ(run.out, c.out);  // UTF-8 and LF: not the ANSI code page, no CR
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitCode, 0);
    }

    ToolRun missing = RunTool({"dump", "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.ini"}, folder);
    EXPECT_EQ(
        missing.err.rfind("dizevar: Cannot open file \"" + Utf8(folder / L"\u0444\u0430\u0439\u043b.ini") + "\". ", 0),
        0u)
        << missing.err;
    EXPECT_EQ(missing.exitCode, 2);
}

// Blanks, quotes, backslashes before a quote and at the end, and empty
// texts: each argument arrives as the one it was.
TEST(WindowsTool, ArgumentsArriveWhole) {
    ScratchDir dir;
    const std::string texts[] = {"two words", "say \"hi\"", "C:\\path\\", "a\\\\\"b", "\\\"", "", " ", "\t"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // The exact reading keeps blanks at a value's edges, so each text comes back as it went.
        ASSERT_EQ(RunTool({"set", "--exact", "f.ini", "s", "k", text}, dir.path()).exitCode, 0);
        ToolRun get = RunTool({"get", "--exact", "f.ini", "s", "k"}, dir.path());
        EXPECT_EQ(get.out, text + "\n");
        EXPECT_EQ(get.exitCode, 0);
    }
}

// A lone surrogate, which UTF-8 cannot carry, is a text a Windows command
// line can: it finds the section and the entry of that name in a UTF-16
// file. The tool speaks UTF-8, where such a name shows with U+FFFD in the
// surrogate's place, and the name it shows finds the section again.
TEST(WindowsTool, ALoneSurrogateArgumentReachesTheStore) {
    ScratchDir dir;
    WriteBytes(dir / "f.ini", Utf16File(u"[a\xD800]\r\nk\xDC00=1\r\n[b]\r\n"));
    const struct {
        std::vector<std::u16string> args;
        std::string out;
        int exitCode;
    } cases[] = {
        {{u"exists", u"f.ini", u"a\xD800"}, "0\n", 0},
        {{u"exists", u"f.ini", u"a\xD800", u"k\xDC00"}, "0\n", 0},
        {{u"get", u"f.ini", u"a\xD800", u"k\xDC00"}, "1\n", 0},
        {{u"exists", u"f.ini", u"a\xFFFD"}, "0\n", 0},  // as the tool shows it
    };
    for (const auto& c : cases) {
        ToolRun run = RunToolUtf16(c.args, dir.path());
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitCode, c.exitCode);
    }
}

// Standard input: no stream at all is named in the error; with a stream,
// TMP and TEMP naming a file instead of a folder change nothing, since it
// is parsed in memory.
TEST(WindowsTool, StandardInputErrorsAndNoTemporaryFile) {
    ScratchDir dir;
    WriteBytes(dir / "plain", "x");
    const std::vector<std::string> temp = {"TMP=" + Utf8(dir / "plain"), "TEMP=" + Utf8(dir / "plain")};
    ToolRun closed = RunTool({"sections", "-"}, RunSetup{dir.path(), {}, {}, true, temp, {}});
    EXPECT_EQ(closed.out, "");
    EXPECT_EQ(closed.err, "dizevar: cannot read standard input: " + SystemReason(6) + "\n");  // ERROR_INVALID_HANDLE
    EXPECT_EQ(closed.exitCode, 2);
    RunSetup ok{dir.path(), std::string("[s]\nk=v\n"), {}, false, temp, {}};
    EXPECT_EQ(RunTool({"get", "-", "s", "k"}, ok).out, "v\n");
    EXPECT_EQ(RunTool({"get", "-", "s", "missing"}, ok).exitCode, 1);
}

}  // namespace
