// The bash and zsh completions: for a command line, the candidates they
// offer: commands, options, file names, and the section and ident names of
// the FILE on the line. The bash one runs in bash as bash would call it
// (COMP_WORDS, COMP_CWORD); the zsh one with compadd and its helpers
// replaced by functions that print what they are given.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "help_items.h"
#include "run_tool.h"
#include "test_support.h"

using namespace dizevar::testing;

namespace {

// Putting this folder first on PATH makes the completions call this build's dizevar for the names.
const std::string kToolDir = std::filesystem::path(DIZEVAR_TOOL).parent_path().string();

// Empty output gives an empty vector, which the cases with no candidates expect. A final newline
// adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A file with a name that needs quoting, sections with a blank, a tab and a
// repeated name, and a folder and more files for the file names.
class Completion : public ::testing::Test {
protected:
    // [a] appears twice. The cases expect it offered once, with its idents taken from the later
    // [a] (c, c2) and not from the first one (b).
    void SetUp() override {
        WriteBytes(dir_ / "f 1.ini", "[my sec]\nk=1\n[a]\nb=2\n[tab\there]\n[a]\nc=3\nc2=4\n");
        WriteBytes(dir_ / "other.ini", "");
        WriteBytes(dir_ / "[x].ini", "");  // a name that is also a pattern, matching x.ini
        WriteBytes(dir_ / "x.ini", "");
        // By default the names come back trimmed (s, k); with --exact they keep their blanks. The
        // line before any section is not offered as a section.
        WriteBytes(dir_ / "wide.ini", "top = 1\n[ s ]\n k = v\n; c\n");  // names differ by reading
        std::filesystem::create_directory(dir_ / "sub");
    }
    RunSetup Setup(bool toolOnPath = true) const {
        RunSetup setup;
        setup.cwd = dir_.path();
        const char* path = std::getenv("PATH");
        setup.environment = {"PATH=" + (toolOnPath ? kToolDir + ":" : std::string()) + (path ? path : "/usr/bin:/bin"),
                             "HOME=" + dir_.path().string()};
        return setup;
    }
    ScratchDir dir_;
};

struct CompletionCase {
    // The candidates are compared in order and as printed, quoting included.
    std::vector<std::string> words;  // the last one is the word being completed
    std::vector<std::string> candidates;
};

// Listed in the order the completions print them.
const std::vector<std::string> kCommands = {"dump", "sections", "idents", "list",  "get",  "exists",
                                            "set",  "del",      "edit",   "merge", "diff", "rewrite"};

#ifdef DIZEVAR_BASH

// $1 is the completion file and the rest are the words. COMP_CWORD points at the last word, and
// COMP_LINE and COMP_POINT put the cursor at the end of the line. The final true keeps the exit
// status 0 when COMPREPLY is empty.
const char kBashScript[] =
    "source \"$1\"; shift; COMP_WORDS=(\"$@\"); COMP_CWORD=$(( $# - 1 )); "
    "COMP_LINE=\"$*\"; COMP_POINT=${#COMP_LINE}; _dizevar; "
    "(( ${#COMPREPLY[@]} )) && printf '%s\\n' \"${COMPREPLY[@]}\"; true";

ToolRun BashComplete(const std::vector<std::string>& words, const RunSetup& setup) {
    // After -c and the script, "bash" becomes $0 and the completion file becomes $1.
    std::vector<std::string> args = {"-c", kBashScript, "bash", DIZEVAR_BASH_COMPLETION};
    args.insert(args.end(), words.begin(), words.end());
    return RunProgram(DIZEVAR_BASH, args, setup);
}

TEST_F(Completion, BashOffersWhatTheLineAsksFor) {
    const CompletionCase cases[] = {
        {{"dizevar", ""}, kCommands},
        {{"dizevar", "g"}, {"get"}},
        {{"dizevar", "get", "o"}, {"other.ini"}},
        {{"dizevar", "get", "s"}, {"sub"}},
        {{"dizevar", "get", "["}, {"[x].ini"}},
        {{"dizevar", "get", "f\\ 1.ini", ""}, {"my\\ sec", "a", "$'tab\\there'"}},
        {{"dizevar", "get", "'f 1.ini'", "m"}, {"my\\ sec"}},
        {{"dizevar", "get", "~/f\\ 1.ini", "m"}, {"my\\ sec"}},
        {{"dizevar", "get", "f\\ 1.ini", "'my"}, {"my sec"}},
        {{"dizevar", "get", "f\\ 1.ini", "a", ""}, {"c", "c2"}},
        {{"dizevar", "exists", "f\\ 1.ini", "my\\ sec", ""}, {"k"}},
        {{"dizevar", "set", "f\\ 1.ini", "a", "c"}, {"c", "c2"}},
        {{"dizevar", "del", "f\\ 1.ini", "m"}, {"my\\ sec"}},
        {{"dizevar", "del", "f\\ 1.ini", "a", ""}, {"c", "c2"}},
        {{"dizevar", "edit", "--set", "a", "-x", "1", "f\\ 1.ini", "--del", "s", ""}, {}},
        {{"dizevar", "edit", "--set", "a", "k", "v", "-"},
         {"-n", "--dry-run", "--existing", "--expect=", "--set", "--del", "--del-section", "--exact", "-h", "--help"}},
        {{"dizevar", "edit", "--set", "a", "k", "v", "--expect", "-x", "f\\ 1.ini", ""}, {}},
        {{"dizevar", "edit", "--del-section", "=", "a", "f\\ 1.ini", ""}, {}},
        {{"dizevar", "rewrite", "f\\ 1.ini", ""}, {}},
        {{"dizevar", "idents", "f\\ 1.ini", "m"}, {"my\\ sec"}},
        {{"dizevar", "list", "f\\ 1.ini", "a"}, {"a"}},
        {{"dizevar", "-z", "list", "f\\ 1.ini", "a"}, {"a"}},
        {{"dizevar", "get", "--default", "=", "x", "f\\ 1.ini", "a"}, {"a"}},
        {{"dizevar", "get", "--default", "x", "f\\ 1.ini", "a"}, {"a"}},
        {{"dizevar", "get", "--", "f\\ 1.ini", "a"}, {"a"}},
        // Nothing where no name belongs, and no read of stdin, a folder or a missing file.
        {{"dizevar", "get", "f\\ 1.ini", "a", "c", ""}, {}},
        {{"dizevar", "idents", "f\\ 1.ini", "a", ""}, {}},
        {{"dizevar", "dump", "f\\ 1.ini", ""}, {}},
        {{"dizevar", "get", "-", ""}, {}},
        {{"dizevar", "get", "sub", ""}, {}},
        {{"dizevar", "get", "missing.ini", ""}, {}},
        {{"dizevar", "get", "--", "f\\ 1.ini", "-"}, {}},
        // Options: those of the command, all of them before it.
        {{"dizevar", "get", "-"}, {"-z", "--null", "--all", "--default=", "--type=", "--exact", "-h", "--help"}},
        {{"dizevar", "list", "--"}, {"--null", "--format=sh", "--prefix=", "--exact", "--help"}},
        {{"dizevar", "dump", "f.ini", "-"}, {"--exact", "-h", "--help"}},
        {{"dizevar", "set", "--"}, {"--dry-run", "--existing", "--expect=", "--exact", "--help"}},
        {{"dizevar", "del", "-"}, {"-n", "--dry-run", "--exact", "-h", "--help"}},
        {{"dizevar", "set", "--expect", "1", "f\\ 1.ini", "a", ""}, {"c", "c2"}},
        {{"dizevar", "--"},
         {"--null", "--all", "--default=", "--type=", "--format=sh", "--prefix=", "--quiet", "--existing",
          "--expect=", "--set", "--del", "--del-section", "--dry-run", "--version", "--exact", "--help"}},
        // The names as the reading on the line finds them.
        {{"dizevar", "get", "wide.ini", ""}, {"s"}},
        {{"dizevar", "get", "wide.ini", "s", ""}, {"k"}},
        {{"dizevar", "get", "--exact", "wide.ini", ""}, {"\\ s\\ "}},
        {{"dizevar", "get", "wide.ini", "--exact", "\\ s\\ ", ""}, {"\\ k\\ "}},
        {{"dizevar", "list", "--format", "=", ""}, {"sh", "json"}},
        {{"dizevar", "list", "--format", ""}, {"sh", "json"}},
        {{"dizevar", "get", "--default", "=", ""}, {}},
        {{"dizevar", "get", "--type", "=", ""}, {"bool", "int", "float"}},
        {{"dizevar", "get", "--type", "i"}, {"int"}},
        {{"dizevar", "merge", "f\\ 1.ini", "o"}, {"other.ini"}},
        {{"dizevar", "diff", "f\\ 1.ini", "o"}, {"other.ini"}},
        {{"dizevar", "diff", "-"}, {"-z", "--null", "--format=json", "--exact", "-h", "--help"}},
        {{"dizevar", "get", "--type", "int", "f\\ 1.ini", "a", ""}, {"c", "c2"}},
    };
    const RunSetup setup = Setup();
    for (const CompletionCase& c : cases) {
        std::string line;
        // Brackets make blanks and empty words visible in the failure label.
        for (const std::string& w : c.words) line += "[" + w + "]";
        SCOPED_TRACE(line);
        ToolRun run = BashComplete(c.words, setup);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(Lines(run.out), c.candidates);
    }
}

// A tool named by its path on the line is the one asked for the names.
TEST_F(Completion, BashAsksTheToolNamedOnTheLine) {
    // With the build folder off PATH, only the tool named by its path as the first word supplies
    // section names, and the plain name gets none.
    ToolRun run = BashComplete({DIZEVAR_TOOL, "get", "f\\ 1.ini", "m"}, Setup(false));
    EXPECT_EQ(Lines(run.out), std::vector<std::string>{"my\\ sec"});
    EXPECT_EQ(Lines(BashComplete({"dizevar", "get", "f\\ 1.ini", "m"}, Setup(false)).out), std::vector<std::string>{});
}

TEST_F(Completion, BashKnowsTheCommandsOfTheHelp) {
    // The command candidates must match the commands in the help items.
    EXPECT_EQ(Lines(BashComplete({"dizevar", ""}, Setup()).out), CommandNames(ReadHelpItems()));
}

#endif  // DIZEVAR_BASH

#ifdef DIZEVAR_ZSH

// compadd prints what follows its "--", _describe the names of its array,
// _files "<files>".
const char kZshScript[] =
    "fpath=(\"$1\" $fpath); autoload -Uz _dizevar; shift; "
    "compadd() { local i=${@[(i)--]}; print -rl -- \"${@[i+1,-1]}\" }; "
    "_describe() { local a; for a in \"${(@P)4}\"; do print -r -- \"${a%%:*}\"; done }; "
    "_files() { print -r -- '<files>' }; "
    "words=(\"$@\"); CURRENT=$#; _dizevar; true";

// -f skips the startup files. The first positional is the folder put on fpath, so autoload finds
// _dizevar.
ToolRun ZshComplete(const std::vector<std::string>& words, const RunSetup& setup) {
    std::vector<std::string> args = {"-f", "-c", kZshScript, "zsh",
                                     std::filesystem::path(DIZEVAR_ZSH_COMPLETION).parent_path().string()};
    args.insert(args.end(), words.begin(), words.end());
    return RunProgram(DIZEVAR_ZSH, args, setup);
}

TEST_F(Completion, ZshOffersWhatTheLineAsksFor) {
    // Zsh candidates come unquoted, since compadd does the quoting. Options have no '=', and file
    // names show only as the <files> marker.
    const CompletionCase cases[] = {
        {{"dizevar", ""}, kCommands},
        {{"dizevar", "get", ""}, {"<files>"}},
        {{"dizevar", "get", "f\\ 1.ini", ""}, {"my sec", "a", "tab\there"}},
        {{"dizevar", "get", "'f 1.ini'", "a", ""}, {"c", "c2"}},
        {{"dizevar", "set", "f\\ 1.ini", "my\\ sec", ""}, {"k"}},
        {{"dizevar", "del", "f\\ 1.ini", ""}, {"my sec", "a", "tab\there"}},
        {{"dizevar", "edit", "--set", "a", "-x", "1", "f\\ 1.ini", ""}, {}},
        {{"dizevar", "edit", "f\\ 1.ini", "-"},
         {"-n", "--dry-run", "--existing", "--expect", "--set", "--del", "--del-section", "--exact", "-h", "--help"}},
        {{"dizevar", "set", "--expect", "1", "f\\ 1.ini", "a", ""}, {"c", "c2"}},
        {{"dizevar", "-z", "--", "list", "f\\ 1.ini", ""}, {"my sec", "a", "tab\there"}},
        {{"dizevar", "get", "--default", "x", "f\\ 1.ini", "a", ""}, {"c", "c2"}},
        {{"dizevar", "get", "f\\ 1.ini", "a", "c", ""}, {}},
        {{"dizevar", "dump", "f\\ 1.ini", ""}, {}},
        {{"dizevar", "get", "-", ""}, {}},
        {{"dizevar", "get", "-"}, {"-z", "--null", "--all", "--default", "--type", "--exact", "-h", "--help"}},
        {{"dizevar", "list", "--format", ""}, {"sh", "json"}},
        {{"dizevar", "get", "--type", ""}, {"bool", "int", "float"}},
        {{"dizevar", "get", "--type", "int", "f\\ 1.ini", "a", ""}, {"c", "c2"}},
        {{"dizevar", "get", "wide.ini", ""}, {"s"}},
        {{"dizevar", "get", "--exact", "wide.ini", ""}, {" s "}},
        {{"dizevar", "get", "--exact", "wide.ini", "\\ s\\ ", ""}, {" k "}},
    };
    const RunSetup setup = Setup();
    for (const CompletionCase& c : cases) {
        std::string line;
        for (const std::string& w : c.words) line += "[" + w + "]";
        SCOPED_TRACE(line);
        ToolRun run = ZshComplete(c.words, setup);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(Lines(run.out), c.candidates);
    }
    EXPECT_EQ(Lines(ZshComplete({"dizevar", ""}, setup).out), CommandNames(ReadHelpItems()));
}

// The file parses, and compinit binds it to dizevar by its #compdef line.
TEST_F(Completion, ZshLoadsTheFunctionForDizevar) {
    const std::string folder = std::filesystem::path(DIZEVAR_ZSH_COMPLETION).parent_path().string();
    // -n only parses the file without running it.
    ToolRun syntax = RunProgram(DIZEVAR_ZSH, {"-n", DIZEVAR_ZSH_COMPLETION}, Setup());
    EXPECT_EQ(syntax.err, "");
    EXPECT_EQ(syntax.exitCode, 0);
    // compinit -D writes no dump file and -u skips its permission check. $_comps maps a command
    // name to its completion function.
    ToolRun bound = RunProgram(
        DIZEVAR_ZSH,
        {"-f", "-c", "fpath=(\"$1\" $fpath); autoload -Uz compinit; compinit -u -D; print -r -- $_comps[dizevar]",
         "zsh", folder},
        Setup());
    EXPECT_EQ(bound.out, "_dizevar\n");
    EXPECT_EQ(bound.exitCode, 0);
}

#endif  // DIZEVAR_ZSH

}  // namespace
