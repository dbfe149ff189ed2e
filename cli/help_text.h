// The texts of --help and --version.
#pragma once

#include <string>
#include <string_view>

namespace dizevar::cli {

// One screen: the usage, a line for each command and option (from the
// command and option tables), the exit codes; the man page has the rest.
std::string HelpText();

// "dizevar 1.0.0.0" and a line feed.
std::string_view VersionText();

}  // namespace dizevar::cli
