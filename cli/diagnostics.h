// Messages on standard error: errors and warnings, each in one write so
// that other output does not tear it.
#pragma once

#include <string_view>

namespace dizevar::cli {

// Writes `message` (which ends with its own line feed) to stderr.
void ShowMessage(std::string_view message);

}  // namespace dizevar::cli
