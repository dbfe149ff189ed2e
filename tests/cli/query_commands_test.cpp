// The commands that read: what each prints for a file and its exit code.
#include <gtest/gtest.h>

#include "run_tool.h"
#include "test_support.h"

using namespace dizevar::testing;

namespace {

// Mixed line ends, a line before the first header, a blank line, a repeated
// section name, an empty name and ident, blanks around "=", a line without
// "=", an empty value, non-ASCII text (UTF-8 without a mark).
const char kIni[] =
    "x=before\r\n"
    "[one]\r\n"
    "k=v\r\n"
    "k2==x\n"
    "[two]\r\n"
    "\r\n"
    "[]\r"
    "=empty ident\r\n"
    "[one]\n"
    "k=later\n"
    ";note\n"
    " sp = x \n"
    "[\xC3\xBC]\r\n"
    "ident=wert \xC3\xBC\r\n"
    "blank=\r\n";

// The arguments are given without reading options; Expect inserts those, so one shape serves both
// readings.
struct QueryCase {
    const char* what;
    std::vector<std::string> args;
    std::string out;
    int exitCode;
};

// spaced.ini holds blanks around a header and "=", comments with "=", a line without "=", and a
// ";" inside a value, for the cases about trimming.
class QueryCommands : public ::testing::Test {
protected:
    void SetUp() override {
        WriteBytes(dir_ / "f.ini", kIni);
        WriteBytes(dir_ / "empty.ini", "");
        WriteBytes(dir_ / "noheader.ini", "a=1\r\nb=2\r\n");
        WriteBytes(dir_ / "spaced.ini", "# a=b\n  [ s ]  \n\t; c = 1\n  key\t=\t value  \nflag\n k = a ; b \n");
    }
    // Inserts the options after the command name: {"get", "f.ini", "one", "k"} with {"--exact"}
    // runs "get --exact f.ini one k".
    void Expect(const QueryCase& c, const std::vector<std::string>& options) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        args.insert(args.begin() + 1, options.begin(), options.end());
        ToolRun run = RunTool(args, dir_.path());
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitCode, c.exitCode);
    }
    ScratchDir dir_;
};

// --exact: every character counts, as in the store.
TEST_F(QueryCommands, PrintWhatTheStoreAnswersInTheExactReading) {
    // Here the lines before the first header belong to no section, so sections lists five names
    // and exists counts from zero among them: the second [one] is 3 and "[]" is 2. "k2" sits only
    // in the first [one], so it is not found, and ";note" is the entry of the empty ident.
    const QueryCase cases[] = {
        {"every name, empty and repeated ones included", {"sections", "f.ini"}, "one\ntwo\n\none\n\xC3\xBC\n", 0},
        {"idents of the last section of a name", {"idents", "f.ini", "one"}, "k\n\n sp \n", 0},
        {"a section without entries", {"idents", "f.ini", "two"}, "", 0},
        {"a missing section", {"idents", "f.ini", "three"}, "", 1},
        {"the last section of a name wins", {"get", "f.ini", "one", "k"}, "later\n", 0},
        {"an ident only in an earlier section", {"get", "f.ini", "one", "k2"}, "", 1},
        {"blanks are kept", {"get", "f.ini", "one", " sp "}, " x \n", 0},
        {"no case folding", {"get", "f.ini", "One", "k"}, "", 1},
        {"empty section name and ident", {"get", "f.ini", "", ""}, "empty ident\n", 0},
        {"a line without \"=\"", {"get", "f.ini", "one", ""}, ";note\n", 0},
        {"non-ASCII names and values", {"get", "f.ini", "\xC3\xBC", "ident"}, "wert \xC3\xBC\n", 0},
        {"an empty value is found", {"get", "f.ini", "\xC3\xBC", "blank"}, "\n", 0},
        {"a missing section's entry", {"get", "f.ini", "three", "k"}, "", 1},
        {"position of a repeated section", {"exists", "f.ini", "one"}, "3\n", 0},
        {"position of the empty name", {"exists", "f.ini", ""}, "2\n", 0},
        {"a missing section", {"exists", "f.ini", "three"}, "-1\n", 1},
        {"position of an ident", {"exists", "f.ini", "one", " sp "}, "2\n", 0},
        {"an ident of an earlier section only", {"exists", "f.ini", "one", "k2"}, "-1\n", 1},
        {"an ident of a section without entries", {"exists", "f.ini", "two", "k"}, "-1\n", 1},
        {"dump",
         {"dump", "f.ini"},
         "[\n"
         "  {\"name\": \"one\", \"idents\": [[\"k\", \"v\"], [\"k2\", \"=x\"]]},\n"
         "  {\"name\": \"two\", \"idents\": []},\n"
         "  {\"name\": \"\", \"idents\": [[\"\", \"empty ident\"]]},\n"
         "  {\"name\": \"one\", \"idents\": [[\"k\", \"later\"], [\"\", \";note\"], [\" sp \", \" x \"]]},\n"
         "  {\"name\": \"\xC3\xBC\", \"idents\": [[\"ident\", \"wert \xC3\xBC\"], [\"blank\", \"\"]]}\n"
         "]\n",
         0},
        {"dump of a zero-byte file", {"dump", "empty.ini"}, "[]\n", 0},
        {"dump of a file without a header", {"dump", "noheader.ini"}, "[]\n", 0},
        {"sections of a zero-byte file", {"sections", "empty.ini"}, "", 0},
        {"get from a zero-byte file", {"get", "empty.ini", "s", "k"}, "", 1},
        {"exists in a zero-byte file", {"exists", "empty.ini", "s"}, "-1\n", 1},
        {"a comment line is an entry", {"get", "spaced.ini", "s", ""}, "", 1},
    };
    // Every case here runs with --exact; --version is checked once, with no FILE.
    for (const QueryCase& c : cases) Expect(c, {"--exact"});
    ToolRun version = RunTool({"--version"}, dir_.path());
    EXPECT_EQ(version.out, "dizevar 1.0.0.0\n");
}

// By default: names and values without blanks around them, comment lines,
// the entries before the first header as the section "".
TEST_F(QueryCommands, PrintWhatTheCommonReadingFinds) {
    // Here the lines before the first header form the section "", so each section position is one
    // higher than in the exact reading: the second [one] is 4. "x" is not found under "" because
    // the later "[]" is the last section of that name.
    const QueryCase cases[] = {
        {"the section before the first header, and \"[]\"", {"sections", "f.ini"}, "\none\ntwo\n\none\n\xC3\xBC\n", 0},
        {"idents trimmed, no comment among them", {"idents", "f.ini", "one"}, "k\nsp\n", 0},
        {"the last section of a name wins", {"get", "f.ini", "one", "k"}, "later\n", 0},
        {"only the first \"=\" splits", {"get", "f.ini", "two", "k2"}, "", 1},
        {"ident and value trimmed", {"get", "f.ini", "one", "sp"}, "x\n", 0},
        {"the blanks are not part of the ident", {"get", "f.ini", "one", " sp "}, "", 1},
        {"a comment is no entry of the empty ident", {"get", "f.ini", "one", ""}, "", 1},
        {"a later [] shadows the lines before the first header", {"get", "f.ini", "", "x"}, "", 1},
        {"the empty ident under []", {"get", "f.ini", "", ""}, "empty ident\n", 0},
        {"an empty value is found", {"get", "f.ini", "\xC3\xBC", "blank"}, "\n", 0},
        {"position of a repeated section", {"exists", "f.ini", "one"}, "4\n", 0},
        {"position of the empty name", {"exists", "f.ini", ""}, "3\n", 0},
        {"position of a trimmed ident", {"exists", "f.ini", "one", "sp"}, "1\n", 0},
        {"a header with blanks inside and around", {"exists", "spaced.ini", "s"}, "0\n", 0},
        {"blanks and tabs around \"=\"", {"get", "spaced.ini", "s", "key"}, "value\n", 0},
        {"a line without \"=\" is an ident with an empty value", {"get", "spaced.ini", "s", "flag"}, "\n", 0},
        {"text after a \";\" stays in the value", {"get", "spaced.ini", "s", "k"}, "a ; b\n", 0},
        {"a comment holding \"=\" is no entry", {"idents", "spaced.ini", "s"}, "key\nflag\nk\n", 0},
        {"list shows no comment", {"list", "spaced.ini"}, "s\tkey\tvalue\ns\tflag\t\ns\tk\ta ; b\n", 0},
        {"dump",
         {"dump", "f.ini"},
         "[\n"
         "  {\"name\": \"\", \"idents\": [[\"x\", \"before\"]]},\n"
         "  {\"name\": \"one\", \"idents\": [[\"k\", \"v\"], [\"k2\", \"=x\"]]},\n"
         "  {\"name\": \"two\", \"idents\": []},\n"
         "  {\"name\": \"\", \"idents\": [[\"\", \"empty ident\"]]},\n"
         "  {\"name\": \"one\", \"idents\": [[\"k\", \"later\"], [\"sp\", \"x\"]]},\n"
         "  {\"name\": \"\xC3\xBC\", \"idents\": [[\"ident\", \"wert \xC3\xBC\"], [\"blank\", \"\"]]}\n"
         "]\n",
         0},
        {"a file without a header is the section \"\"",
         {"dump", "noheader.ini"},
         "[\n  {\"name\": \"\", \"idents\": [[\"a\", \"1\"], [\"b\", \"2\"]]}\n]\n",
         0},
        {"get from it", {"get", "noheader.ini", "", "b"}, "2\n", 0},
        {"dump of a zero-byte file", {"dump", "empty.ini"}, "[]\n", 0},
        {"exists in a zero-byte file", {"exists", "empty.ini", ""}, "-1\n", 1},
    };
    // An empty option list leaves the arguments as written, so these cases run in the common
    // reading.
    for (const QueryCase& c : cases) Expect(c, {});
}

// --exact finding nothing where the common reading finds something says so
// in one line on stderr; the exit code and stdout stay. (These are also the
// exact reading's cases of no trimming and no header with blanks.)
TEST_F(QueryCommands, ExactSaysWhenTheCommonReadingWouldFind) {
    // Printed only with --exact, and only when the common reading of the same arguments would find
    // something.
    const std::string hint =
        "dizevar: nothing found in the exact reading, but the common reading (without --exact) finds it\n";
    const struct {
        std::vector<std::string> args;
        std::string out, err;
        int exitCode;
    } cases[] = {
        {{"get", "--exact", "spaced.ini", "s", "key"}, "", hint, 1},
        {{"get", "--exact", "--default=d", "spaced.ini", "s", "key"}, "d\n", hint, 0},
        {{"exists", "--exact", "spaced.ini", "s"}, "-1\n", hint, 1},
        {{"exists", "--exact", "f.ini", "one", "sp"}, "-1\n", hint, 1},
        {{"get", "--exact", "f.ini", "one", "nothing"}, "", "", 1},  // neither finds it
        {{"get", "spaced.ini", "s", "nothing"}, "", "", 1},          // no hint without --exact
    };
    // stdout and the exit code stay as the exact reading alone gives them; --default still prints
    // "d" and exits 0, and only stderr gains the hint.
    for (const auto& c : cases) {
        ToolRun run = RunTool(c.args, dir_.path());
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.exitCode, c.exitCode);
    }
    // The hint is also given when FILE is "-" and the bytes of spaced.ini come from standard
    // input.
    ToolRun piped = RunToolWithInput({"get", "--exact", "-", "s", "key"}, dir_.path(), ReadBytes(dir_ / "spaced.ini"));
    EXPECT_EQ(piped.err, hint);
    EXPECT_EQ(piped.exitCode, 1);
}

// The reading commands must leave the file with mixed line ends and a CR-only line exactly as
// written.
TEST_F(QueryCommands, ReadingLeavesTheFileAsItWas) {
    // ASSERT_EQ ends the test at the first failed run, before the bytes are compared.
    for (const char* command : {"dump", "sections"}) ASSERT_EQ(RunTool({command, "f.ini"}, dir_.path()).exitCode, 0);
    ASSERT_EQ(RunTool({"get", "f.ini", "one", "k"}, dir_.path()).exitCode, 0);
    EXPECT_EQ(ReadBytes(dir_ / "f.ini"), kIni);
}

// Both -h and --help must print each command's usage with its two-space indent and a trailing
// space, so a command shown with other arguments fails its search; the exit-status line is checked
// as well.
TEST(HelpText, ListsEveryCommandAndTheExitStatus) {
    ScratchDir dir;
    for (const char* option : {"--help", "-h"}) {
        ToolRun run = RunTool({option}, dir.path());
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "");
        for (const char* line :
             {"  dump FILE ", "  sections FILE ", "  idents FILE SECTION ", "  get FILE SECTION IDENT ",
              "  exists FILE SECTION [IDENT] ", "  set FILE SECTION IDENT VALUE ", "  del FILE SECTION [IDENT] ",
              "  edit FILE ", "  rewrite FILE ", "Exit status: 0 done or found"})
            EXPECT_NE(run.out.find(line), std::string::npos) << line;
    }
}

// More output than one block of the tool's buffer: nothing may be lost or
// doubled where one block ends and the next begins.
TEST(LargeOutput, DumpAndSectionsAreWhole) {
    // Builds the file and the expected dump together: 40000 entries in [big], then 30000 one-entry
    // sections whose values hold quotes, which dump writes as \" inside JSON strings.
    ScratchDir dir;
    std::string ini = "[big]\r\n";
    std::string json = "[\n  {\"name\": \"big\", \"idents\": [";
    std::string names = "big\n";
    for (int i = 0; i < 40000; ++i) {
        const std::string n = std::to_string(i);
        ini += "ident" + n + "=value number " + n + "\r\n";
        // The first entry opens with "[\"ident" and each later one with ", [\"ident", so the list
        // has no leading comma.
        json += (i ? ", [\"ident" : "[\"ident") + n + "\", \"value number " + n + "\"]";
    }
    json += "]}";
    for (int i = 0; i < 30000; ++i) {
        const std::string n = std::to_string(i);
        ini += "[section " + n + "]\r\nk=\"" + n + "\"\r\n";
        json += ",\n  {\"name\": \"section " + n + "\", \"idents\": [[\"k\", \"\\\"" + n + "\\\"\"]]}";
        names += "section " + n + "\n";
    }
    json += "\n]\n";
    // Guards that the expected dump is larger than 3 MiB (3 << 20 = 3145728 bytes), so a change to
    // the loops cannot make the output small.
    ASSERT_GT(json.size(), size_t{3} << 20);
    WriteBytes(dir / "big.ini", ini);

    ToolRun dump = RunTool({"dump", "big.ini"}, dir.path());
    EXPECT_EQ(dump.exitCode, 0);
    // EXPECT_TRUE instead of EXPECT_EQ keeps a failure from printing two multi-megabyte strings;
    // only the two sizes are reported.
    EXPECT_TRUE(dump.out == json) << "dump differs; " << dump.out.size() << " bytes, expected " << json.size();
    ToolRun sections = RunTool({"sections", "big.ini"}, dir.path());
    EXPECT_EQ(sections.exitCode, 0);
    EXPECT_TRUE(sections.out == names) << "sections differ";
}

}  // namespace
