// set: the value lands in the file's own text, which keeps every other
// byte; a missing file is created, and what cannot be done leaves every
// file as it was.
#include <gtest/gtest.h>

#include <chrono>

#include "run_tool.h"
#include "system_reasons.h"
#include "test_support.h"

using namespace dizevar::testing;

namespace {

// A file last changed long ago, so that any write shows in its time.
void WriteOld(const std::filesystem::path& p, const std::string& bytes) {
    WriteBytes(p, bytes);
    std::filesystem::last_write_time(p, std::filesystem::last_write_time(p) - std::chrono::hours(24 * 365));
}

class SetCommand : public ::testing::Test {
protected:
    ToolRun Set(const std::string& file, const std::string& section, const std::string& ident,
                const std::string& value) {
        return RunTool({"set", file, section, ident, value}, dir_.path());
    }
    ScratchDir dir_;
};

// set changes the value of one line, or adds a line or a section, and
// leaves every other byte as it was.
TEST_F(SetCommand, KeepsEveryByteItDoesNotChange) {
    const struct {
        const char* what;
        std::string file;
        std::vector<std::string> set;
        std::string after;
    } cases[] = {
        {"a hand-written file",
         "; written by hand\n[a]\nk=old\n\n# a note\n[b]\nx = 1\n",
         {"a", "k", "new"},
         "; written by hand\n[a]\nk=new\n\n# a note\n[b]\nx = 1\n"},
        {"an entry added after the section's last line",
         "; c\r\n[a]\r\nk=1\r\n\r\n[b]\r\n",
         {"a", "k2", " spaced "},
         "; c\r\n[a]\r\nk=1\r\nk2= spaced \r\n\r\n[b]\r\n"},
        {"a section added at the end", "[a]\nk=1\n\n[b]\nx=1", {"c", "", ""}, "[a]\nk=1\n\n[b]\nx=1\n\n[c]\n=\n"},
        {"UTF-8 without a mark stays so",
         "[caf\xC3\xA9]\nk=1\n",
         {"caf\xC3\xA9", "k", "\xE2\x82\xAC"},
         "[caf\xC3\xA9]\nk=\xE2\x82\xAC\n"},
        {"Windows-1252 stays so",
         "[caf\xE9]\r\nk=1\r\n",
         {"caf\xC3\xA9", "k", "\xE2\x82\xAC"},
         "[caf\xE9]\r\nk=\x80\r\n"},
        {"UTF-16LE with its mark",
         std::string("\xFF\xFE[\0a\0]\0\n\0", 10),
         {"a", "k", "v"},
         std::string("\xFF\xFE[\0a\0]\0\n\0k\0=\0v\0\n\0", 18)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(dir_ / "f.ini", c.file);
        ToolRun run = Set("f.ini", c.set[0], c.set[1], c.set[2]);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(ReadBytes(dir_ / "f.ini"), c.after);
        ToolRun get = RunTool({"get", "f.ini", c.set[0], c.set[1]}, dir_.path());
        EXPECT_EQ(get.out, c.set[2] + "\n");
        EXPECT_EQ(get.exitCode, 0);
    }
}

TEST_F(SetCommand, CreatesAMissingFile) {
    ToolRun run = Set("new.ini", "s", "k", "v");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadBytes(dir_ / "new.ini"), "[s]\r\nk=v\r\n");
}

// A file with no lines gets the section and the entry.
TEST_F(SetCommand, FillsAZeroByteFile) {
    WriteBytes(dir_ / "empty.ini", "");
    EXPECT_EQ(Set("empty.ini", "", "", "").exitCode, 0);
    EXPECT_EQ(ReadBytes(dir_ / "empty.ini"), "[]\r\n=\r\n");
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
         "dizevar: IDENT beginning with \"[\" and VALUE ending with \"]\" would be read as a section header\n"},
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

// --existing changes only what is there; a set that changes nothing, or
// finds nothing with --existing, does not write the file.
TEST_F(SetCommand, WritesNothingWhenNothingChanges) {
    const std::string original = "[s]\nk=v\n";
    WriteOld(dir_ / "f.ini", original);
    const auto before = std::filesystem::last_write_time(dir_ / "f.ini");
    const struct {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"set", "f.ini", "s", "k", "v"}, 0},
        {{"set", "--existing", "f.ini", "s", "j", "v"}, 1},
        {{"set", "f.ini", "t", "k", "v", "--existing"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[2]);
        ToolRun run = RunTool(c.args, dir_.path());
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(std::filesystem::last_write_time(dir_ / "f.ini"), before);
    }
    EXPECT_EQ(RunTool({"set", "--existing", "f.ini", "s", "k", "w"}, dir_.path()).exitCode, 0);
    EXPECT_EQ(ReadBytes(dir_ / "f.ini"), "[s]\nk=w\n");
    EXPECT_EQ(RunTool({"set", "--existing", "missing.ini", "s", "k", "w"}, dir_.path()).exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "missing.ini"));
}

// A text the file's encoding cannot write, or a file that reads as no line:
// the message says why, and the file stays as it was.
TEST_F(SetCommand, RefusesWhatWouldChangeTheFilesOtherBytes) {
    const std::string file = Utf8(AsToolSeesIt(dir_.path()) / "f.ini");
    const struct {
        std::string file;
        std::string err;
    } cases[] = {
        {"[caf\xE9]\r\nk=1\r\n", "Cannot edit file \"" + file +
                                     "\". The value holds U+4E2D, which the file's encoding "
                                     "(Windows-1252) cannot write\n"},
        {"\xEF\xBB\xBF[s]\r\nk=\xC0\xAF\r\n", "Cannot edit file \"" + file +
                                                  "\". The file begins with a UTF-8 byte-order mark but holds bytes "
                                                  "that are not UTF-8, so it reads as holding no lines\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        WriteOld(dir_ / "f.ini", c.file);
        const auto before = std::filesystem::last_write_time(dir_ / "f.ini");
        ToolRun run = Set("f.ini", "s", "k", "\xE4\xB8\xAD");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(ReadBytes(dir_ / "f.ini"), c.file);
        EXPECT_EQ(std::filesystem::last_write_time(dir_ / "f.ini"), before);
    }
}

}  // namespace
