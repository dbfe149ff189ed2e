// Building the messages of the file errors.
#pragma once

#include <filesystem>
#include <string>

namespace dizevar::detail {

// "Cannot VERB file \"PATH\". REASON": the path made absolute and normal,
// the reason the system's text for `errnum`.
std::string FileErrorMessage(const char* verb, const std::filesystem::path& path, int errnum);

}  // namespace dizevar::detail
