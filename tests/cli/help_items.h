// The commands and options that `dizevar --help` lists, so that the man
// page and the completions can be held against them.
#pragma once

#include <string>
#include <vector>

namespace dizevar::testing {

struct HelpItems {
    std::vector<std::string> commands;  // "get FILE SECTION IDENT"
    std::vector<std::string> options;   // "-z, --null", "--default=VALUE"
};

// The items of the help's "Commands:" and "Options" lists: the text of each
// line that is indented by two spaces, up to the next two spaces.
HelpItems ReadHelpItems();

// The first word of each command item: "get".
std::vector<std::string> CommandNames(const HelpItems& items);

}  // namespace dizevar::testing
