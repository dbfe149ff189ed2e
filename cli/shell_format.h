// list --format=sh: entries as shell assignments that eval takes as data.
#pragma once

#include <string>
#include <string_view>

namespace dizevar::cli {

// Whether `ident` is a shell variable name: an ASCII letter or "_", then
// ASCII letters, digits and "_".
bool IsShellName(std::u16string_view ident);

// Appends "IDENT='VALUE'" and a line feed. The value stands in single
// quotes, inside which the shell expands nothing; each "'" of it closes the
// quotes, adds an escaped quote and opens them again ('\''). A lone
// surrogate becomes U+FFFD.
void AppendShellAssignment(std::string& out, std::u16string_view ident, std::u16string_view value);

}  // namespace dizevar::cli
