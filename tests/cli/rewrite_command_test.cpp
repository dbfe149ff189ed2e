// rewrite: the file rewritten whole in the store's own layout, as SaveINI
// writes it, which drops what the store does not hold.
#include <gtest/gtest.h>

#include "run_tool.h"
#include "system_reasons.h"
#include "test_support.h"

using namespace dizevar::testing;

namespace {

class RewriteCommand : public ::testing::Test {
protected:
    ScratchDir dir_;
};

// Each step runs one set on the same file, then rewrites it, and shows the
// whole file after it.
TEST_F(RewriteCommand, RewritesAnExistingFileInTheStoreLayout) {
    WriteBytes(dir_ / "f.ini",
               "; written by hand\n"
               "[a]\n"
               "k=old\n"
               "\n"
               "# a note\n"
               "[b]\n"
               "x = 1\n");
    const struct {
        std::vector<std::string> set;
        std::string file;
        std::string err;  // what rewrite says it drops or changes
    } steps[] = {
        {{"a", "k", "new"},
         "[a]\r\nk=new\r\n=# a note\r\n\r\n[b]\r\nx = 1\r\n\r\n",
         "dizevar: rewrite drops 1 line before the first section, 1 blank line; turns 1 comment line into an entry; "
         "changes 5 line ends to CR LF\n"},
        {{"a", "k2", " spaced "}, "[a]\r\nk=new\r\n=# a note\r\nk2= spaced \r\n\r\n[b]\r\nx = 1\r\n\r\n", ""},
        {{"c", "", ""}, "[a]\r\nk=new\r\n=# a note\r\nk2= spaced \r\n\r\n[b]\r\nx = 1\r\n\r\n[c]\r\n=\r\n\r\n", ""},
        {{"B", "x ", "caf\xC3\xA9"},
         "\xEF\xBB\xBF[a]\r\nk=new\r\n=# a note\r\nk2= spaced \r\n\r\n[b]\r\nx = 1\r\n\r\n[c]\r\n=\r\n\r\n"
         "[B]\r\nx =caf\xC3\xA9\r\n\r\n",
         "dizevar: rewrite changes the encoding\n"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.set[0] + "/" + step.set[1]);
        // The store's reading on both sides; rewrite itself takes no other.
        ASSERT_EQ(RunTool({"set", "--exact", "f.ini", step.set[0], step.set[1], step.set[2]}, dir_.path()).exitCode, 0);
        ToolRun run = RunTool({"rewrite", "f.ini"}, dir_.path());
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, step.err);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(ReadBytes(dir_ / "f.ini"), step.file);
        ToolRun get = RunTool({"get", "--exact", "f.ini", step.set[0], step.set[1]}, dir_.path());
        EXPECT_EQ(get.out, step.set[2] + "\n");
        EXPECT_EQ(get.exitCode, 0);
    }
}

// A missing file is an error, and so is one whose bytes give no line: a
// rewrite would empty it.
TEST_F(RewriteCommand, RefusesAFileItCannotRead) {
    const std::filesystem::path abs = AsToolSeesIt(dir_.path());
    ToolRun missing = RunTool({"rewrite", "missing.ini"}, dir_.path());
    EXPECT_EQ(missing.err, "dizevar: Cannot open file \"" + Utf8(abs / "missing.ini") + "\". " + NoSuchFile() + "\n");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "missing.ini"));
    const std::string bad = "\xEF\xBB\xBF[s]\r\nk=\xC0\xAF\r\n";
    WriteBytes(dir_ / "bad.ini", bad);
    ToolRun run = RunTool({"rewrite", "bad.ini"}, dir_.path());
    EXPECT_EQ(run.err, "dizevar: Cannot edit file \"" + Utf8(abs / "bad.ini") +
                           "\". The file begins with a UTF-8 byte-order mark "
                           "but holds bytes that are not UTF-8, so it reads as holding no lines\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(ReadBytes(dir_ / "bad.ini"), bad);
}

}  // namespace
