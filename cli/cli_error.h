// The tool's own errors: a command line it cannot run, an argument it
// cannot take, output it cannot write. main() shows them as
// "dizevar: MESSAGE", then the usage hint when there is one, and exits 2.
#pragma once

#include <stdexcept>
#include <string>

namespace dizevar::cli {

class ECliError : public std::runtime_error {
public:
    explicit ECliError(const std::string& message, std::string hint = {})
        : std::runtime_error(message), fHint(std::move(hint)) {}

    // One line telling how the command is used, or empty.
    const std::string& Hint() const { return fHint; }

private:
    std::string fHint;
};

// Exit codes: done, nothing found (get, exists), an error.
constexpr int kExitOk = 0;
constexpr int kExitNotFound = 1;
constexpr int kExitError = 2;

}  // namespace dizevar::cli
