// list, get --all, get --default and -z: what each prints, byte for byte,
// with the options anywhere on the line.
#include <gtest/gtest.h>

#include "run_tool.h"
#include "test_support.h"

using namespace dizevar::testing;

namespace {

using namespace std::string_literals;

// A repeated section (the last one wins), a repeated ident, a tab in a name
// and a value, an empty ident and value, a section without entries, a value
// that begins with "-".
const char kIni[] =
    "[a]\r\n"
    "k=old\r\n"
    "[b]\r\n"
    "k=1\r\n"
    "t\tab=x\ty\r\n"
    "k=2\r\n"
    "=\r\n"
    "n=-5\r\n"
    "[empty]\r\n"
    "[a]\r\n"
    "k=new\r\n";

// One invocation: the label traced on failure, the arguments after the program name, the whole
// expected stdout and the exit code; Check also expects stderr to be empty for every case.
struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string out;
    int exitCode;
};

// Each test gets a fresh scratch directory holding f.ini and -x.ini, whose file name, section,
// ident and value all begin with "-", for the cases that need "--".
class ListAndGetOptions : public ::testing::Test {
protected:
    void SetUp() override {
        WriteBytes(dir_ / "f.ini", kIni);
        WriteBytes(dir_ / "-x.ini", "[-s]\r\n-k=-v\r\n");
    }
    // Runs each case in [begin, end) in the same directory without writing the files again, so
    // every case here must leave them as they were; SCOPED_TRACE tags each failure with the case's
    // label.
    void Check(const Case* begin, const Case* end) {
        for (const Case* c = begin; c != end; ++c) {
            SCOPED_TRACE(c->what);
            ToolRun run = RunTool(c->args, dir_.path());
            EXPECT_EQ(run.out, c->out);
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.exitCode, c->exitCode);
        }
    }
    ScratchDir dir_;
};

TEST_F(ListAndGetOptions, ListPrintsEveryEntryInFileOrder) {
    // list prints section TAB ident TAB value for each entry, and a tab inside a name or value is
    // not escaped, so "t\tab" with "x\ty" gives five tab-split fields. With -z the three fields
    // are joined by newlines and each record ends in NUL; the s suffix makes these std::string
    // literals, since a plain C string would end at its first \0.
    const Case cases[] = {
        {"the whole file",
         {"list", "f.ini"},
         "a\tk\told\nb\tk\t1\nb\tt\tab\tx\ty\nb\tk\t2\nb\t\t\nb\tn\t-5\na\tk\tnew\n",
         0},
        {"one section", {"list", "f.ini", "b"}, "k\t1\nt\tab\tx\ty\nk\t2\n\t\nn\t-5\n", 0},
        {"the last section of a name", {"list", "f.ini", "a"}, "k\tnew\n", 0},
        {"a section without entries", {"list", "f.ini", "empty"}, "", 0},
        {"a missing section", {"list", "f.ini", "nope"}, "", 1},
        {"-z: line-separated fields, NUL-ended records",
         {"list", "-z", "f.ini"},
         "a\nk\nold\0b\nk\n1\0b\nt\tab\nx\ty\0b\nk\n2\0b\n\n\0b\nn\n-5\0a\nk\nnew\0"s,
         0},
        {"-z for one section", {"list", "f.ini", "b", "--null"}, "k\n1\0t\tab\nx\ty\0k\n2\0\n\0n\n-5\0"s, 0},
    };
    // std::begin and std::end of the array give the range over all seven cases.
    Check(std::begin(cases), std::end(cases));
}

TEST_F(ListAndGetOptions, GetAllAndDefault) {
    // --all prints every value of the ident in the last section of that name, one per line;
    // --default gives the output and exit code 0 only when nothing is found, so an empty value
    // still beats it, and "--default=" prints an empty line.
    const Case cases[] = {
        {"--all: every value in file order", {"get", "--all", "f.ini", "b", "k"}, "1\n2\n", 0},
        {"plain get: the last one", {"get", "f.ini", "b", "k"}, "2\n", 0},
        {"--all in the last section of the name", {"get", "--all", "f.ini", "a", "k"}, "new\n", 0},
        {"--all of a missing ident", {"get", "--all", "f.ini", "b", "q"}, "", 1},
        {"--all of the empty ident", {"get", "--all", "f.ini", "b", ""}, "\n", 0},
        {"--default of a missing entry", {"get", "--default", "dflt", "f.ini", "b", "q"}, "dflt\n", 0},
        {"--default of a missing section", {"get", "--default=d v", "f.ini", "zz", "k"}, "d v\n", 0},
        {"--default loses to a present entry", {"get", "--default=d", "f.ini", "b", "k"}, "2\n", 0},
        {"--default loses to an empty value", {"get", "--default=d", "f.ini", "b", ""}, "\n", 0},
        {"an empty --default", {"get", "--default=", "f.ini", "b", "q"}, "\n", 0},
        {"a --default that begins with -", {"get", "--default", "-1", "f.ini", "b", "q"}, "-1\n", 0},
        {"--default with --all", {"get", "f.ini", "b", "q", "--all", "--default=d"}, "d\n", 0},
        {"-z", {"get", "-z", "f.ini", "b", "t\tab"}, "x\ty\0"s, 0},
        {"-z with --all",
         {"get", "-z", "--all", "f.ini", "b", "k"},
         "1\0"
         "2\0"s,
         0},
        {"-z with --default", {"get", "-z", "--default=d", "f.ini", "b", "q"}, "d\0"s, 0},
        {"-z of an entry that is missing", {"get", "-z", "f.ini", "b", "q"}, "", 1},
    };
    Check(std::begin(cases), std::end(cases));
}

// -z also ends the names printed by sections and idents with NUL instead of a newline; the empty
// ident of the "=" line shows as a lone \0 between "k\0" and "n\0".
TEST_F(ListAndGetOptions, NullEndsNamesOfSectionsAndIdents) {
    const Case cases[] = {
        {"sections", {"sections", "-z", "f.ini"}, "a\0b\0empty\0a\0"s, 0},
        {"idents", {"idents", "f.ini", "b", "-z"}, "k\0t\tab\0k\0\0n\0"s, 0},
        {"idents of a section without entries", {"idents", "-z", "f.ini", "empty"}, "", 0},
    };
    Check(std::begin(cases), std::end(cases));
}

// Options before the command, between the arguments and after them; "--"
// ends them, so that arguments beginning with "-" follow.
TEST_F(ListAndGetOptions, OptionsStandAnywhereAndDoubleDashEndsThem) {
    // exists prints -1 and exits 1 for a name it cannot find, so these cases show that "--all",
    // "--help" and "-" after "--" were taken as names, not options.
    const Case cases[] = {
        {"before the command", {"-z", "get", "f.ini", "b", "n"}, "-5\0"s, 0},
        {"between the arguments", {"get", "f.ini", "--all", "b", "k"}, "1\n2\n", 0},
        {"after the arguments", {"get", "f.ini", "b", "k", "--all"}, "1\n2\n", 0},
        {"-- then arguments with -", {"get", "--", "-x.ini", "-s", "-k"}, "-v\n", 0},
        {"options, then --", {"get", "--default=d", "--", "-x.ini", "-s", "-q"}, "d\n", 0},
        {"-- then something that looks like an option", {"exists", "f.ini", "--", "--all"}, "-1\n", 1},
        {"--help after -- is an argument", {"exists", "f.ini", "b", "--", "--help"}, "-1\n", 1},
        {"a lone - is an argument, not an option", {"exists", "f.ini", "-"}, "-1\n", 1},
        {"--help as the value of --default", {"get", "--default", "--help", "f.ini", "b", "q"}, "--help\n", 0},
        {"--version after the arguments", {"get", "f.ini", "b", "--version"}, "dizevar 1.0.0.0\n", 0},
        {"--help anywhere asks for help", {"get", "f.ini", "--help"}, "", -2},
    };
    // Like Check, except for the case marked with exit code -2, which no run returns: its stdout
    // must equal that of a plain --help run, its exit code must be 0, and its stderr is not
    // checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolRun run = RunTool(c.args, dir_.path());
        if (c.exitCode == -2) {  // the help text
            EXPECT_EQ(run.out, RunTool({"--help"}, dir_.path()).out);
            EXPECT_EQ(run.exitCode, 0);
            continue;
        }
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitCode, c.exitCode);
    }
}

// Every misuse exits 2 with empty stdout; the second line of stderr depends on the error: a hint
// with the command's usage, the general usage, or the options the command accepts.
TEST_F(ListAndGetOptions, OptionErrorsExit2AndSayWhy) {
    // Shared by the errors that are not tied to one command's usage, appended after their first
    // line.
    const std::string general = "usage: dizevar COMMAND FILE [SECTION [IDENT [VALUE]]]; try 'dizevar --help'\n";
    const std::string commands = "commands: dump sections idents list get exists set del edit merge diff rewrite\n";
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"get", "--bogus", "f.ini", "b", "k"},
         "dizevar: unknown option '--bogus'\nto give '--bogus' as an argument, put '--' before it; usage: dizevar get "
         "FILE "
         "SECTION IDENT\n"},
        {{"get", "-x", "f.ini", "b", "k"},
         "dizevar: unknown option '-x'\nto give '-x' as an argument, put '--' before it; usage: dizevar get FILE "
         "SECTION IDENT\n"},
        {{"get", "-zz", "f.ini", "b", "k"},
         "dizevar: unknown option '-zz'\nto give '-zz' as an argument, put '--' before it; usage: dizevar get FILE "
         "SECTION IDENT\n"},
        {{"get", "f.ini", "b", "k", "--default"},
         "dizevar: option '--default' needs a value (--default=VALUE)\n" + general},
        {{"get", "--all=yes", "f.ini", "b", "k"}, "dizevar: option '--all' takes no value\n" + general},
        {{"list", "--all", "f.ini"},
         "dizevar: option '--all' does not apply to 'list'\noptions of list: -z, --null; --format=sh|json; "
         "--prefix=PREFIX; "
         "--exact\n"},
        {{"dump", "-z", "f.ini"}, "dizevar: option '-z' does not apply to 'dump'\noptions of dump: --exact\n"},
        {{"get", "--format=sh", "f.ini", "b", "k"},
         "dizevar: option '--format' does not apply to 'get'\noptions of get: -z, --null; --all; --default=VALUE; "
         "--type=bool|int|float; --exact\n"},
        {{"list", "--format=json", "f.ini", "b"},
         "dizevar: list has no --format=json; its formats: sh (dump is JSON)\n"},
        {{"list", "--format=yaml", "f.ini", "b"},
         "dizevar: unknown format 'yaml' for --format; the formats there are: sh, json\n"},
        {{"list", "--format=sh", "f.ini"},
         "dizevar: --format=sh needs a SECTION\nusage: dizevar list --format=sh FILE SECTION\n"},
        {{"list", "--format=sh", "-z", "f.ini", "b"}, "dizevar: -z and --format=sh do not go together\n"},
#ifndef _WIN32  // a Windows command line is UTF-16 and holds no bytes
        {{"get", "--default=\xFF", "f.ini", "b", "k"}, "dizevar: the VALUE of --default is not valid UTF-8\n"},
#endif
        {{"list", "f.ini", "b", "c"},
         "dizevar: wrong number of arguments for 'list'\nusage: dizevar list FILE [SECTION]\n"},
        {{"-z"}, "dizevar: no command given\n" + commands + general},
        {{"rewrite", "-"},
         "dizevar: 'rewrite' writes FILE, so FILE cannot be \"-\" (standard input); write ./- for a file named "
         "\"-\"\nusage: dizevar rewrite FILE\n"},
    };
    // The expected error doubles as the trace label, since these cases carry no description of
    // their own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        ToolRun run = RunTool(c.args, dir_.path());
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.exitCode, 2);
    }
    // Among the cases are rewrite with FILE "-" and get with a bad option; these checks show that
    // a refused command created no file named "-" and left f.ini byte for byte as written.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "-"));
    EXPECT_EQ(ReadBytes(dir_ / "f.ini"), kIni);
}

}  // namespace
