// list --format=sh: entries as shell assignments that eval takes as data.
#pragma once

#include <string>
#include <string_view>

namespace dizevar::cli {

// Whether `name` is a shell variable name: an ASCII letter or "_", then
// ASCII letters, digits and "_".
bool IsShellName(std::string_view name);

// Appends "NAME='VALUE'" and a line feed. The value stands in single
// quotes, inside which the shell expands nothing; each "'" of it closes the
// quotes, adds an escaped quote and opens them again ('\'').
void AppendShellAssignment(std::string& out, std::string_view name, std::string_view value);

}  // namespace dizevar::cli
