// The texts of --help and --version.
#pragma once

#include <string_view>

namespace dizevar::cli {

// What each command does, its exit codes, and what `set` does to a file.
std::string_view HelpText();

// "dizevar 1.0.0.0" and a line feed.
std::string_view VersionText();

}  // namespace dizevar::cli
