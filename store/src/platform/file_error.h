// The messages of the file errors, which the platform layer raises with the
// system's text for the reason.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace dizevar::detail {

enum class TFileVerb {
    Open,    // EFOpenError
    Create,  // EFCreateError
    Write,   // EWriteError
    Lock,    // EFLockError
    Edit,    // EEditError: an edit refused, for its text or the file's
};

// "Cannot VERB file \"PATH\". REASON", with the path made absolute and normal.
std::string FileErrorMessage(TFileVerb verb, const std::filesystem::path& path, std::string_view reason);

// Throws the error of `verb` with that message.
// `code` is the system's reason, where it gave one.
[[noreturn]] void ThrowFileError(TFileVerb verb, const std::filesystem::path& path, std::string_view reason,
                                 std::error_code code = {});

}  // namespace dizevar::detail
