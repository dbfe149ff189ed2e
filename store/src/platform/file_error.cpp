/*
 * Builds the text of a file error and throws the exception that matches its verb. FileErrorMessage
 * names the path made absolute and lexically normal, keeping the path as given when absolute
 * fails. ThrowFileError uses that message for every verb and passes the system code to each
 * exception except the Edit one.
 */
#include "platform/file_error.h"

#include "dizevar/errors.h"
#include "platform/platform.h"

namespace dizevar::detail {

namespace {

const char* VerbText(TFileVerb verb) {
    switch (verb) {
    case TFileVerb::Open: return "open";
    case TFileVerb::Create: return "create";
    case TFileVerb::Write: return "write";
    case TFileVerb::Lock: return "lock";
    case TFileVerb::Edit: return "edit";
    }
    // Reached only for a value outside the five named verbs, such as one cast from an integer.
    return "use";
}

}  // namespace

std::string FileErrorMessage(TFileVerb verb, const std::filesystem::path& path, std::string_view reason) {
    std::error_code ec;
    // An empty path is left as it is rather than passed to absolute.
    std::filesystem::path full = path.empty() ? path : std::filesystem::absolute(path, ec);
    if (ec) full = path;
    full = full.lexically_normal();
    std::string message =
        std::string("Cannot ") + VerbText(verb) + " file \"" + platform::PathForMessage(full) + "\". ";
    message += reason;
    return message;
}

void ThrowFileError(TFileVerb verb, const std::filesystem::path& path, std::string_view reason, std::error_code code) {
    std::string message = FileErrorMessage(verb, path, reason);
    switch (verb) {
    case TFileVerb::Open: throw EFOpenError(message, code);
    case TFileVerb::Create: throw EFCreateError(message, code);
    case TFileVerb::Write: throw EWriteError(message, code);
    case TFileVerb::Lock: throw EFLockError(message, code);
    // The edit error takes no system code, so `code` is dropped here.
    case TFileVerb::Edit: throw EEditError(message);
    }
    throw EFileError(message, code);
}

}  // namespace dizevar::detail
