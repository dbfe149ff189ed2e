// set: the value lands in the file, which is rewritten whole in the store's
// layout; a missing file is created, and what cannot be done leaves every
// file as it was.
#include <gtest/gtest.h>

#include "run_tool.h"
#include "system_reasons.h"
#include "test_support.h"

using namespace dizevar::testing;

namespace {

class SetCommand : public ::testing::Test {
protected:
    ToolRun Set(const std::string& file, const std::string& section, const std::string& ident,
                const std::string& value) {
        return RunTool({"set", file, section, ident, value}, dir_.path());
    }
    ScratchDir dir_;
};

// Each step runs one set on the same file and shows the whole file after it.
TEST_F(SetCommand, RewritesAnExistingFileInTheStoreLayout) {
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
    } steps[] = {
        {{"a", "k", "new"}, "[a]\r\nk=new\r\n=# a note\r\n\r\n[b]\r\nx = 1\r\n\r\n"},
        {{"a", "k2", " spaced "}, "[a]\r\nk=new\r\n=# a note\r\nk2= spaced \r\n\r\n[b]\r\nx = 1\r\n\r\n"},
        {{"c", "", ""}, "[a]\r\nk=new\r\n=# a note\r\nk2= spaced \r\n\r\n[b]\r\nx = 1\r\n\r\n[c]\r\n=\r\n\r\n"},
        {{"B", "x ", "caf\xC3\xA9"},
         "\xEF\xBB\xBF[a]\r\nk=new\r\n=# a note\r\nk2= spaced \r\n\r\n[b]\r\nx = 1\r\n\r\n[c]\r\n=\r\n\r\n"
         "[B]\r\nx =caf\xC3\xA9\r\n\r\n"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.set[0] + "/" + step.set[1]);
        ToolRun run = Set("f.ini", step.set[0], step.set[1], step.set[2]);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(ReadBytes(dir_ / "f.ini"), step.file);
        ToolRun get = RunTool({"get", "f.ini", step.set[0], step.set[1]}, dir_.path());
        EXPECT_EQ(get.out, step.set[2] + "\n");
        EXPECT_EQ(get.exitCode, 0);
    }
}

TEST_F(SetCommand, CreatesAMissingFile) {
    ToolRun run = Set("new.ini", "s", "k", "v");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadBytes(dir_ / "new.ini"), "[s]\r\nk=v\r\n\r\n");
}

// A file with no lines loads nothing, so the store starts empty.
TEST_F(SetCommand, FillsAZeroByteFile) {
    WriteBytes(dir_ / "empty.ini", "");
    EXPECT_EQ(Set("empty.ini", "", "", "").exitCode, 0);
    EXPECT_EQ(ReadBytes(dir_ / "empty.ini"), "[]\r\n=\r\n\r\n");
}

// Only a file that is not there starts an empty store; a folder, or a path
// through a regular file, is an error, and nothing is created or changed.
TEST_F(SetCommand, FailsWithTheStoreMessageAndWritesNothing) {
    std::filesystem::create_directory(dir_ / "folder");
    WriteBytes(dir_ / "plain", "[s]\r\nk=v\r\n\r\n");
    const std::filesystem::path abs = AsToolSeesIt(dir_.path());
    const struct {
        std::string file;
        std::string err;
    } cases[] = {
        {"missing/x.ini", "Cannot create file \"" + Utf8(abs / "missing" / "x.ini") + "\". " + NoSuchFolder() + "\n"},
        {"folder", "Cannot open file \"" + Utf8(abs / "folder") + "\". " + IsAFolder() + "\n"},
#ifdef _WIN32  // Windows tells a file on the way from a missing folder only once it tries to create one
        {"plain/x.ini", "Cannot create file \"" + Utf8(abs / "plain" / "x.ini") + "\". " + UnderAFile() + "\n"},
#else
        {"plain/x.ini", "Cannot open file \"" + Utf8(abs / "plain" / "x.ini") + "\". " + UnderAFile() + "\n"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ToolRun run = Set(c.file, "s", "k", "v");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.exitCode, 2);
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "folder"));
    EXPECT_EQ(ReadBytes(dir_ / "plain"), "[s]\r\nk=v\r\n\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 2);
}

// Texts that the file would give back as something else are refused, so
// that a set that succeeds is always read back by get.
TEST_F(SetCommand, RefusesTextsTheFileCannotKeep) {
    const std::string original = "[s]\r\nk=v\r\n\r\n";
    WriteBytes(dir_ / "f.ini", original);
    const struct {
        std::vector<std::string> set;
        std::string err;
    } cases[] = {
        {{"a\nb", "k", "v"}, "dizevar: SECTION holds a line break, which an INI file cannot keep\n"},
        {{"s", "k\r", "v"}, "dizevar: IDENT holds a line break, which an INI file cannot keep\n"},
        {{"s", "k", "v\r\n[t]"}, "dizevar: VALUE holds a line break, which an INI file cannot keep\n"},
        {{"s", "a=b", "v"}, "dizevar: IDENT holds \"=\", which would end the ident when the file is read\n"},
        {{"s", "[x", "y]"},
         "dizevar: an IDENT that begins with \"[\" and a VALUE that ends with \"]\" would be read as a "
         "section header\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        ToolRun run = Set("f.ini", c.set[0], c.set[1], c.set[2]);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(ReadBytes(dir_ / "f.ini"), original);
    }
    // Brackets alone are kept: "[x" with a value that does not end in "]", and "]" in names.
    EXPECT_EQ(Set("f.ini", "a]b", "[x", "y] ").exitCode, 0);
    EXPECT_EQ(RunTool({"get", "f.ini", "a]b", "[x"}, dir_.path()).out, "y] \n");
}

}  // namespace
