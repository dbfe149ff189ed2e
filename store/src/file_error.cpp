/*
 * Builds a file error's text from the verb, the path (made absolute where possible, else kept as
 * given, then normalised) and the system's message for the error number.
 */
#include "file_error.h"

#include <cstring>
#include <system_error>

namespace dizevar::detail {

std::string FileErrorMessage(const char* verb, const std::filesystem::path& path, int errnum) {
    std::error_code ec;
    std::filesystem::path full = path.empty() ? path : std::filesystem::absolute(path, ec);
    if (ec) full = path;
    full = full.lexically_normal();
    std::string reason = std::system_category().message(errnum);
    return std::string("Cannot ") + verb + " file \"" + full.string() + "\". " + reason;
}

}  // namespace dizevar::detail
