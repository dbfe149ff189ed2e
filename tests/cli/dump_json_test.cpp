// dump's JSON: every character of a name, ident or value shows exactly, and
// the text parses as JSON. A lone surrogate of a UTF-16 file, which UTF-8
// cannot carry, reads as U+FFFD, in the JSON as in plain output.
#include <gtest/gtest.h>

#include "run_tool.h"
#include "test_support.h"

using namespace dizevar::testing;

namespace {

// Quote, backslash, tab and other control characters, DEL, non-ASCII
// characters inside and outside the BMP, lone surrogates high and low, a
// pair in the wrong order, a high surrogate at the very end.
const std::u16string kText =
    u"[q\"b\\s]\r\n"
    u"tab\tx=\u0001\u001f\u007f\u00e9\U0001F600\r\n"
    u"lone=\xD800x\xDC00\r\n"
    u"rev=\xDC00\xD800\r\n"
    u"end=a\xDBFF\r\n"
    u"[]\r\n";

const char kJson[] =
    "[\n"
    "  {\"name\": \"q\\\"b\\\\s\", \"idents\": ["
    "[\"tab\\u0009x\", \"\\u0001\\u001f\\u007f\xC3\xA9\xF0\x9F\x98\x80\"], "
    "[\"lone\", \"\xEF\xBF\xBDx\xEF\xBF\xBD\"], "
    "[\"rev\", \"\xEF\xBF\xBD\xEF\xBF\xBD\"], "
    "[\"end\", \"a\xEF\xBF\xBD\"]]},\n"
    "  {\"name\": \"\", \"idents\": []}\n"
    "]\n";

class DumpJson : public ::testing::Test {
protected:
    void SetUp() override { WriteBytes(dir_ / "utf16.ini", Utf16File(kText)); }
    ScratchDir dir_;
};

TEST_F(DumpJson, EscapesWhatJsonNeedsAndKeepsEveryCharacter) {
    ToolRun run = RunTool({"dump", "utf16.ini"}, dir_.path());
    EXPECT_EQ(run.out, kJson);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
}

// A standard parser reads the output back to the same texts; written again
// with only ASCII, each character beyond it shows as an escape.
TEST_F(DumpJson, ParsesWithPythonsJsonModule) {
#ifndef DIZEVAR_PYTHON3
    GTEST_SKIP() << "python3 was not found when the tests were configured";
#else
    ASSERT_EQ(RunTool({"dump", "utf16.ini"}, dir_.path(), dir_ / "out.json").exitCode, 0);
    ToolRun parsed =
        RunProgram(DIZEVAR_PYTHON3,
                   {"-c", "import json, sys; print(json.dumps(json.loads(sys.stdin.buffer.read().decode('utf-8'))))"},
                   dir_.path(), dir_ / "out.json");
    EXPECT_EQ(parsed.err, "");
    EXPECT_EQ(parsed.exitCode, 0);
    EXPECT_EQ(parsed.out,
              "[{\"name\": \"q\\\"b\\\\s\", \"idents\": ["
              "[\"tab\\tx\", \"\\u0001\\u001f\\u007f\\u00e9\\ud83d\\ude00\"], "
              "[\"lone\", \"\\ufffdx\\ufffd\"], "
              "[\"rev\", \"\\ufffd\\ufffd\"], "
              "[\"end\", \"a\\ufffd\"]]}, "
              "{\"name\": \"\", \"idents\": []}]\n");
#endif
}

// Texts longer than the tool takes at a time: a character of several bytes
// where one piece ends and the next begins.
TEST(DumpJsonLongTexts, KeepCharactersWholeAcrossPieces) {
    ScratchDir dir;
    const std::u16string pairAcross =
        std::u16string(65535, u'a') + u"\U0001F600" + std::u16string(70000, u'b') + u'\xD800';
    const std::u16string loneAcross = std::u16string(65535, u'c') + u'\xD800' + u'x';
    WriteBytes(dir / "long.ini", Utf16File(u"[" + pairAcross + u"]\r\n" + u"k=" + pairAcross + u"\r\n" + loneAcross +
                                           u"=" + loneAcross + u"\r\n"));
    const std::string pairJson =
        '"' + std::string(65535, 'a') + "\xF0\x9F\x98\x80" + std::string(70000, 'b') + "\xEF\xBF\xBD\"";
    const std::string loneJson = '"' + std::string(65535, 'c') + "\xEF\xBF\xBDx\"";
    ToolRun run = RunTool({"dump", "long.ini"}, dir.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out == "[\n  {\"name\": " + pairJson + ", \"idents\": [[\"k\", " + pairJson + "], [" + loneJson +
                               ", " + loneJson + "]]}\n]\n")
        << "dump differs";
}

// Plain output shows U+FFFD for a lone surrogate too.
TEST_F(DumpJson, PlainOutputShowsALoneSurrogateAsReplacementCharacter) {
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"get", "utf16.ini", "q\"b\\s", "lone"}, "\xEF\xBF\xBDx\xEF\xBF\xBD\n"},
        {{"get", "utf16.ini", "q\"b\\s", "tab\tx"}, "\x01\x1f\x7f\xC3\xA9\xF0\x9F\x98\x80\n"},
        {{"idents", "utf16.ini", "q\"b\\s"}, "tab\tx\nlone\nrev\nend\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        ToolRun run = RunTool(c.args, dir_.path());
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.exitCode, 0);
    }
}

}  // namespace
