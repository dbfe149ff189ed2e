/*
 * Runs `dizevar --help` and splits its output into command and option items, keyed on the headings
 * and the two-space indent; CommandNames keeps each command's first word.
 */
#include "help_items.h"

#include <sstream>
#include <stdexcept>

#include "run_tool.h"

namespace dizevar::testing {

HelpItems ReadHelpItems() {
    const ToolRun help = RunTool({"--help"}, ".");
    if (help.exitCode != 0) throw std::runtime_error("dizevar --help failed");
    HelpItems items;
    std::vector<std::string>* list = nullptr;
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        // A blank line ends the current list, and a line with a third leading space is skipped; "
        // get FILE  Prints" yields "get FILE", cut at the next double space.
        if (line.starts_with("Commands:"))
            list = &items.commands;
        else if (line.starts_with("Options"))
            list = &items.options;
        else if (line.empty())
            list = nullptr;
        else if (list && line.starts_with("  ") && line[2] != ' ')
            list->push_back(line.substr(2, line.find("  ", 2) - 2));
    }
    return items;
}

std::vector<std::string> CommandNames(const HelpItems& items) {
    std::vector<std::string> names;
    for (const std::string& c : items.commands) names.push_back(c.substr(0, c.find(' ')));
    return names;
}

}  // namespace dizevar::testing
