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
// leaves every other byte as it was; get reads the value back in the same
// reading.
TEST_F(SetCommand, KeepsEveryByteItDoesNotChange) {
    const std::vector<std::string> exact = {"--exact"};
    const std::vector<std::string> common;
    const struct {
        const char* what;
        std::vector<std::string> reading;
        std::string file;
        std::vector<std::string> set;
        std::string after;
    } cases[] = {
        {"a hand-written file",
         common,
         "; written by hand\n[a]\nk=old\n\n# a note\n[b]\nx = 1\n",
         {"a", "k", "new"},
         "; written by hand\n[a]\nk=new\n\n# a note\n[b]\nx = 1\n"},
        {"exact: all after \"=\" is the value", exact, "[b]\nx = 1\n", {"b", "x ", "2"}, "[b]\nx =2\n"},
        {"exact: an entry added after the section's last line",
         exact,
         "; c\r\n[a]\r\nk=1\r\n; note\r\n\r\n[b]\r\n",
         {"a", "k2", " spaced "},
         "; c\r\n[a]\r\nk=1\r\n; note\r\nk2= spaced \r\n\r\n[b]\r\n"},
        {"a section added at the end",
         common,
         "[a]\nk=1\n\n[b]\nx=1",
         {"c", "", ""},
         "[a]\nk=1\n\n[b]\nx=1\n\n[c]\n=\n"},
        {"UTF-8 without a mark stays so",
         common,
         "[caf\xC3\xA9]\nk=1\n",
         {"caf\xC3\xA9", "k", "\xE2\x82\xAC"},
         "[caf\xC3\xA9]\nk=\xE2\x82\xAC\n"},
        {"Windows-1252 stays so",
         exact,
         "[caf\xE9]\r\nk=1\r\n",
         {"caf\xC3\xA9", "k", "\xE2\x82\xAC"},
         "[caf\xE9]\r\nk=\x80\r\n"},
        {"UTF-16LE with its mark; an empty value, whose blanks after \"=\" trail",
         common,
         std::string("\xFF\xFE[\0a\0]\0\n\0 \0k\0 \0=\0 \0", 20),
         {"a", "k", "v"},
         std::string("\xFF\xFE[\0a\0]\0\n\0 \0k\0 \0=\0 \0v\0 \0", 24)},
        // The common reading: only the value's own text changes.
        {"php.ini",
         common,
         "[PHP]\n; Maximum amount of memory a script may consume\nmemory_limit = 128M\n",
         {"PHP", "memory_limit", "256M"},
         "[PHP]\n; Maximum amount of memory a script may consume\nmemory_limit = 256M\n"},
        {"blanks and tabs around the value stay",
         common,
         "[s]\n  key\t=\told  \n",
         {"s", "key", "new"},
         "[s]\n  key\t=\tnew  \n"},
        {"text after \";\" is value", common, "[s]\nk = 1 ; note\n", {"s", "k", "2"}, "[s]\nk = 2\n"},
        {"an empty value goes behind the blanks before \"=\"",
         common,
         "[s]\nk =\nj=\n",
         {"s", "k", "v"},
         "[s]\nk = v\nj=\n"},
        {"an ident without \"=\" gets it, spaced as its section",
         common,
         "[m]\na = b\nskip-networking\n",
         {"m", "skip-networking", "1"},
         "[m]\na = b\nskip-networking = 1\n"},
        {"a new entry after the last entry, styled like it",
         common,
         "[a]\n  k  =  1\n; trailing comment\n\n[b]\n",
         {"a", "n", "2"},
         "[a]\n  k  =  1\n  n  =  2\n; trailing comment\n\n[b]\n"},
        {"a section without entries: after its last line, styled like the entry before it",
         common,
         "[a]\n\tx : 1\n\tx\t= 1\n[b]\n; only a comment\n\n[c]\n",
         {"b", "y", "2"},
         "[a]\n\tx : 1\n\tx\t= 1\n[b]\n; only a comment\n\ty\t= 2\n\n[c]\n"},
        {"a new section takes the style of the last entry",
         common,
         "[a]\nk = 1\n",
         {"n", "k", "v"},
         "[a]\nk = 1\n\n[n]\nk = v\n"},
        {"the section \"\": before the first header, never \"[]\"",
         common,
         "# top\n\n[s]\nk = v\n",
         {"", "top", "1"},
         "# top\n\ntop=1\n[s]\nk = v\n"},
        {"the section \"\": after its last entry",
         common,
         "a = 1\n# c\n[s]\n",
         {"", "b", "2"},
         "a = 1\nb = 2\n# c\n[s]\n"},
        {"a file without headers", common, "NAME=\"x\"\n# c", {"", "ID", "y"}, "NAME=\"x\"\nID=y\n# c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(dir_ / "f.ini", c.file);
        std::vector<std::string> args = {"set"};
        args.insert(args.end(), c.reading.begin(), c.reading.end());
        args.insert(args.end(), {"f.ini", c.set[0], c.set[1], c.set[2]});
        ToolRun run = RunTool(args, dir_.path());
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(ReadBytes(dir_ / "f.ini"), c.after);
        args = {"get"};
        args.insert(args.end(), c.reading.begin(), c.reading.end());
        args.insert(args.end(), {"f.ini", c.set[0], c.set[1]});
        ToolRun get = RunTool(args, dir_.path());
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

// A file with no lines gets the section and the entry; the common reading
// writes no "[]" header.
TEST_F(SetCommand, FillsAZeroByteFile) {
    WriteBytes(dir_ / "empty.ini", "");
    EXPECT_EQ(RunTool({"set", "--exact", "empty.ini", "", "", ""}, dir_.path()).exitCode, 0);
    EXPECT_EQ(ReadBytes(dir_ / "empty.ini"), "[]\r\n=\r\n");
    WriteBytes(dir_ / "empty.ini", "");
    EXPECT_EQ(Set("empty.ini", "", "", "").exitCode, 0);
    EXPECT_EQ(ReadBytes(dir_ / "empty.ini"), "=\r\n");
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
#ifdef _WIN32  // the store's message, which names the file
        {"missing/x.ini",
         "dizevar: Cannot create file \"" + Utf8(abs / "missing" / "x.ini") + "\". " + NoSuchFolder() + "\n"},
#else
        {"missing/x.ini",
         "dizevar: cannot create a new file in folder \"" + Utf8(abs / "missing") + "\": " + NoSuchFolder() + "\n"},
#endif
        {"folder", "dizevar: Cannot open file \"" + Utf8(abs / "folder") + "\". " + IsAFolder() + "\n"},
#ifdef _WIN32  // Windows tells a file on the way from a missing folder only once it tries to create one
        {"plain/x.ini",
         "dizevar: Cannot create file \"" + Utf8(abs / "plain" / "x.ini") + "\". " + UnderAFile() + "\n"},
#else
        {"plain/x.ini", "dizevar: Cannot open file \"" + Utf8(abs / "plain" / "x.ini") + "\". " + UnderAFile() + "\n"},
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
    const std::string blank = " begins or ends with a space or tab, which the common reading drops\n";
    const struct {
        std::vector<std::string> set;
        std::string err;
        bool exactToo;  // refused in the exact reading as well
    } cases[] = {
        {{"a\nb", "k", "v"}, "dizevar: SECTION holds a line break, which an INI file cannot keep\n", true},
        {{"s", "k\r", "v"}, "dizevar: IDENT holds a line break, which an INI file cannot keep\n", true},
        {{"s", "k", "v\r\n[t]"}, "dizevar: VALUE holds a line break, which an INI file cannot keep\n", true},
        {{"s", "a=b", "v"}, "dizevar: IDENT holds \"=\", which would end the ident when the file is read\n", true},
        {{"s", "[x", "y]"},
         "dizevar: IDENT beginning with \"[\" and VALUE ending with \"]\" would be read as a section header\n",
         true},
        {{" s", "k", "v"}, "dizevar: SECTION" + blank, false},
        {{"s\t", "k", "v"}, "dizevar: SECTION" + blank, false},
        {{"s", "k ", "v"}, "dizevar: IDENT" + blank, false},
        {{"s", "\tk", "v"}, "dizevar: IDENT" + blank, false},
        {{"s", "k", " v"}, "dizevar: VALUE" + blank, false},
        {{"s", "k", "v\t"}, "dizevar: VALUE" + blank, false},
        {{"s", ";k", "v"},
         "dizevar: IDENT begins with \";\" or \"#\", which makes the line a comment in the common reading\n",
         false},
        {{"s", "#k", "v"},
         "dizevar: IDENT begins with \";\" or \"#\", which makes the line a comment in the common reading\n",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        ToolRun run = Set("f.ini", c.set[0], c.set[1], c.set[2]);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(ReadBytes(dir_ / "f.ini"), original);
        ToolRun edit = RunTool({"edit", "f.ini", "--set", c.set[0], c.set[1], c.set[2]}, dir_.path());
        EXPECT_EQ(edit.err, "dizevar: --set: " + c.err.substr(9));
        EXPECT_EQ(edit.exitCode, 2);
        ToolRun exact = RunTool({"set", "--exact", "f.ini", c.set[0], c.set[1], c.set[2]}, dir_.path());
        EXPECT_EQ(exact.exitCode, c.exactToo ? 2 : 0);
        WriteBytes(dir_ / "f.ini", original);
    }
    // Brackets alone are kept: "[x" with a value that does not end in "]", and "]" in names.
    EXPECT_EQ(Set("f.ini", "a]b", "[x", "y]z").exitCode, 0);
    EXPECT_EQ(RunTool({"get", "f.ini", "a]b", "[x"}, dir_.path()).out, "y]z\n");
    EXPECT_EQ(RunTool({"set", "--exact", "f.ini", "a]b", "[x", "y] "}, dir_.path()).exitCode, 0);
    EXPECT_EQ(RunTool({"get", "--exact", "f.ini", "a]b", "[x"}, dir_.path()).out, "y] \n");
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
        std::string err;
    } cases[] = {
        {{"set", "f.ini", "s", "k", "v"}, 0, ""},
        {{"set", "--existing", "f.ini", "s", "j", "v"},
         1,
         "dizevar: set: no ident \"j\" in section \"s\"; nothing was written\n"},
        {{"set", "f.ini", "t", "k", "v", "--existing"},
         1,
         "dizevar: set: no ident \"k\" in section \"t\"; nothing was written\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[2]);
        ToolRun run = RunTool(c.args, dir_.path());
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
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
        {"[caf\xE9]\r\nk=1\r\n", "dizevar: Cannot edit file \"" + file +
                                     "\". The value holds U+4E2D, which the file's encoding "
                                     "(Windows-1252) cannot write\n"},
        {"\xEF\xBB\xBF[s]\r\nk=\xC0\xAF\r\n", "dizevar: Cannot edit file \"" + file +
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

namespace {

// A word that begins with "-" but is no option of the tool is an argument;
// one argument too many names it as an unknown option and tells of "--".
TEST(DashArguments, AreArgumentsWhereTheCommandTakesThem) {
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string after;
        std::string err;
    } cases[] = {
        {{"set", "n.service", "Service", "Nice", "-5"}, 0, "[Service]\nNice=-5\n", ""},
        {{"set", "--exact", "n.service", "Service", "ExecStart", "-/sbin/agetty --noclear"},
         0,
         "[Service]\nNice=0\nExecStart=-/sbin/agetty --noclear\n",
         ""},
        {{"set", "n.service", "Service", "-x", "1"}, 0, "[Service]\nNice=0\n-x=1\n", ""},
        {{"set", "n.service", "Service", "Nice", "1", "-5"},
         2,
         "[Service]\nNice=0\n",
         "dizevar: unknown option '-5'\nto give '-5' as an argument, put '--' before it; usage: dizevar set FILE "
         "SECTION IDENT VALUE\n"},
        // An option of another command stays an option.
        {{"set", "n.service", "Service", "Nice", "-z"},
         2,
         "[Service]\nNice=0\n",
         "dizevar: option '-z' does not apply to 'set'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        ScratchDir dir;
        WriteBytes(dir / "n.service", "[Service]\nNice=0\n");
        const ToolRun run = RunTool(c.args, dir.path());
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(ReadBytes(dir / "n.service"), c.after);
        EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
        EXPECT_EQ(run.err.empty(), c.err.empty());
    }
}

}  // namespace
