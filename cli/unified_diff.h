// The unified diff of two texts, as `diff -u` prints it and `patch` takes it.
#pragma once

#include <string>
#include <string_view>

namespace dizevar::cli {

// The lines that change from `before` to `after`, as "--- LABEL" and
// "+++ LABEL" and "@@" hunks with 3 lines of context. A line ends at LF
// alone, so a CR stays part of its line as diff shows it; a last line
// without a line end is followed by "\ No newline at end of file". Empty
// when the texts are the same.
std::string UnifiedDiff(std::string_view label, std::string_view before, std::string_view after);

}  // namespace dizevar::cli
