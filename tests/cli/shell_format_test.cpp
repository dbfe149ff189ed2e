// list --format=sh: eval of its output sets exactly the variables of the
// section, to exactly their values, and runs nothing, whatever the values
// hold; idents that are not shell names are skipped, named on stderr, and
// make the exit status 1.
#include <gtest/gtest.h>

#include <cstdlib>

#include "run_tool.h"
#include "test_support.h"

using namespace dizevar::testing;

namespace {

// Each value tries to break out of the quotes or to run a command that
// leaves a file "ran_*" behind.
const std::vector<std::pair<std::string, std::string>> kHostile = {
    {"quote", "it's"},
    {"lone_quote", "'"},
    {"two_quotes", "''"},
    {"subst", "$(touch ran_subst)"},
    {"backquotes", "`touch ran_backquotes`"},
    {"break_out", "'; touch ran_break_out; '"},
    {"escaped_quote", "'\\''; touch ran_escaped_quote #"},
    {"backslashes", "back\\slash\\"},
    {"backslash_quote", "\\'"},
    {"dollars", "$HOME ${PATH} $0 $$"},
    {"glob", "* ? [a]"},
    {"blanks", "  lead and trail  "},
    {"tab", "a\tb"},
    {"empty", ""},
    {"operators", "a; b | c && d > ran_redirect < e"},
    {"bang", "!! !$"},
    {"double_quotes", "\"x\" \"$(touch ran_dq)\""},
    {"non_ascii", "caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80"},
    {"dash", "-e"},
    {"escape_n", "\\n\\t"},
};

// Runs `script` in `shell` with the tool's path as $0, in `dir`.
ToolRun Shell(const std::string& shell, const std::string& script, const std::filesystem::path& dir) {
    return RunProgram(shell, {"-c", script, DIZEVAR_TOOL}, dir);
}

std::vector<std::string> Shells() {
    std::vector<std::string> shells = {"/bin/sh"};
#ifdef DIZEVAR_BASH
    shells.push_back(DIZEVAR_BASH);
#endif
    return shells;
}

TEST(ShellFormat, EvalSetsExactlyTheValuesAndRunsNothing) {
    ScratchDir dir;
    std::string ini = "[s]\r\n";
    std::string expectedLines;
    std::string printAll = "printf '%s\\0'";
    std::string expectedValues;
    for (const auto& [name, value] : kHostile) {
        ini += name + "=" + value + "\r\n";
        printAll += " \"$" + name + "\"";
        expectedValues += value + '\0';
    }
    WriteBytes(dir / "f.ini", ini);

    ToolRun list = RunTool({"list", "--exact", "--format=sh", "f.ini", "s"}, dir.path());
    EXPECT_EQ(list.err, "");
    EXPECT_EQ(list.exitCode, 0);
    // The quoting itself, for the values that hold quotes.
    EXPECT_NE(list.out.find("quote='it'\\''s'\n"), std::string::npos);
    EXPECT_NE(list.out.find("lone_quote=''\\'''\n"), std::string::npos);
    EXPECT_NE(list.out.find("escaped_quote=''\\''\\'\\'''\\''; touch ran_escaped_quote #'\n"), std::string::npos);
    EXPECT_NE(list.out.find("empty=''\n"), std::string::npos);

    for (const std::string& shell : Shells()) {
        SCOPED_TRACE(shell);
        ToolRun run = Shell(shell, "eval \"$(\"$0\" list --exact --format=sh f.ini s)\" && " + printAll, dir.path());
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out == expectedValues) << "values differ:\n" << run.out;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            EXPECT_FALSE(entry.path().filename().string().starts_with("ran_")) << entry.path() << " was created";
    }
}

// The exact output, with every kind of ident that is no shell name; an
// ident given twice is set twice, so the last one wins, as for get.
TEST(ShellFormat, SkipsIdentsThatAreNoShellNames) {
    ScratchDir dir;
    WriteBytes(dir / "f.ini",
               "[s]\r\n"
               "ok_1=a\r\n"
               "a-b=x\r\n"
               "1x=x\r\n"
               "=x\r\n"
               "x y=x\r\n"
               "caf\xC3\xA9=x\r\n"
               "\x1B[31m=x\r\n"
               "_=b\r\n"
               "ok_1=c\r\n");
    ToolRun run = RunTool({"list", "f.ini", "--format", "sh", "s"}, dir.path());
    EXPECT_EQ(run.out, "ok_1='a'\n_='b'\nok_1='c'\n");
    EXPECT_EQ(run.err,
              "dizevar: skipped the ident \"a-b\", which is not a shell variable name\n"
              "dizevar: skipped the ident \"1x\", which is not a shell variable name\n"
              "dizevar: skipped the ident \"\", which is not a shell variable name\n"
              "dizevar: skipped the ident \"x y\", which is not a shell variable name\n"
              "dizevar: skipped the ident \"caf\xC3\xA9\", which is not a shell variable name\n"
              "dizevar: skipped the ident \"\\u001b[31m\", which is not a shell variable name\n");
    EXPECT_EQ(run.exitCode, 1);

    ToolRun eval =
        Shell("/bin/sh", "eval \"$(\"$0\" list --format=sh f.ini s 2>/dev/null)\"; printf '%s' \"$ok_1\"", dir.path());
    EXPECT_EQ(eval.out, "c");
}

TEST(ShellFormat, AMissingOrEmptySection) {
    ScratchDir dir;
    WriteBytes(dir / "f.ini", "[empty]\r\n[s]\r\nk=v\r\n");
    const struct {
        const char* section;
        int exitCode;
    } cases[] = {{"empty", 0}, {"missing", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        ToolRun run = RunTool({"list", "--format=sh", "f.ini", c.section}, dir.path());
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitCode, c.exitCode);
    }
}

// --prefix: every variable is named PREFIX and the ident, so a file that
// holds PATH or IFS cannot overwrite the shell's own; an ident that is no
// name alone may be one after the prefix.
TEST(ShellFormat, APrefixKeepsTheShellsOwnVariables) {
    ScratchDir dir;
    WriteBytes(dir / "f.ini", "[s]\nPATH=/nowhere\nIFS=x\n1st=one\na-b=skipped\n");
    const struct {
        std::vector<std::string> args;
        std::string out;
        std::string err;
        int exitCode;
    } cases[] = {
        {{"list", "--format=sh", "--prefix=cfg_", "f.ini", "s"},
         "cfg_PATH='/nowhere'\ncfg_IFS='x'\ncfg_1st='one'\n",
         "dizevar: skipped the ident \"a-b\", which is not a shell variable name\n",
         1},
        {{"list", "--prefix=1x", "--format=sh", "f.ini", "s"},
         "",
         "dizevar: the PREFIX of --prefix, '1x', does not begin a shell variable name (an ASCII letter or _, then "
         "letters, digits, _)\n",
         2},
        {{"list", "--prefix=p", "f.ini", "s"},
         "",
         "dizevar: --prefix names shell variables: it goes with --format=sh\n",
         2},
    };
    for (const auto& c : cases) {
        ToolRun run = RunTool(c.args, dir.path());
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.exitCode, c.exitCode);
    }
    ToolRun eval = Shell("/bin/sh",
                         "eval \"$(\"$0\" list --format=sh --prefix=cfg_ f.ini s 2>/dev/null)\"; "
                         "printf '%s|%s|%s' \"$cfg_PATH\" \"$cfg_1st\" \"$PATH\"",
                         dir.path());
    const char* path = std::getenv("PATH");
    EXPECT_EQ(eval.out, "/nowhere|one|" + std::string(path ? path : ""));
}

}  // namespace
