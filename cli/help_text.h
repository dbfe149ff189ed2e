// The texts of --help and --version.
#pragma once

#include <string>
#include <string_view>

namespace dizevar::cli {

// What each command does (listed from the command table), its exit codes,
// and what `set` does to a file.
std::string HelpText();

// "dizevar 1.0.0.0" and a line feed.
std::string_view VersionText();

}  // namespace dizevar::cli
