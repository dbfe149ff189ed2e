// The man page describes every command and option that the help lists: each
// stands as an item of its own, as the help writes it. (Whether groff and
// man render the page without a warning is a test of its own, run by ctest.)
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "help_items.h"
#include "run_tool.h"
#include "test_support.h"

using namespace dizevar::testing;

namespace {

#ifdef DIZEVAR_GROFF

// The page as plain text, every line with its indent taken away. A short
// item shares its line with the start of its text, two spaces after it.
std::vector<std::string> RenderedLines() {
    ScratchDir dir;
    ToolRun run = RunProgram(DIZEVAR_GROFF, {"-man", "-Tascii", "-P-cbou", DIZEVAR_MAN_PAGE}, dir.path());
    EXPECT_EQ(run.exitCode, 0);
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) {
        line.erase(0, line.find_first_not_of(' '));
        lines.push_back(line);
    }
    return lines;
}

TEST(ManPage, HasAnItemForEveryCommandAndOptionOfTheHelp) {
    const HelpItems help = ReadHelpItems();
    ASSERT_GE(help.commands.size(), 7u);
    ASSERT_GE(help.options.size(), 6u);
    const std::vector<std::string> lines = RenderedLines();
    for (const std::vector<std::string>* items : {&help.commands, &help.options})
        for (const std::string& item : *items)
            EXPECT_TRUE(
                std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line == item || line.starts_with(item + "  "); }))
                << "no item \"" << item << "\"";
    for (const char* section : {"SYNOPSIS", "COMMANDS", "OPTIONS", "FILE FORMAT", "EXIT STATUS", "EXAMPLES"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), section), lines.end()) << section;
}

#endif

}  // namespace
