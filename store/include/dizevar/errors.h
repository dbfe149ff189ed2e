/// \file
/// Every error the library throws, under one base that a caller can catch.
/// what() is UTF-8.
#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

#include "dizevar/export.h"

namespace dizevar {

/// Common base of every error of the library.
class DIZEVAR_API EDIZEvarError : public std::runtime_error {
public:
    /// An error saying `Message`.
    using std::runtime_error::runtime_error;
};

/// Common base of the file errors: a file could not be opened, created,
/// written or locked. Code() holds the system's reason where it gave one
/// (compare it with std::errc::no_such_file_or_directory, say), else is empty.
class DIZEVAR_API EFileError : public EDIZEvarError {
public:
    /// An error saying `Message`, for the system's reason `Code`.
    explicit EFileError(const std::string& Message, std::error_code Code = {}) : EDIZEvarError(Message), fCode(Code) {}
    /// The system's reason, or an empty code when it gave none.
    const std::error_code& Code() const noexcept { return fCode; }

private:
    std::error_code fCode;
};

/// "Cannot open file \"PATH\". REASON"
class DIZEVAR_API EFOpenError : public EFileError {
public:
    /// An error saying `Message`, for the system's reason `Code`.
    using EFileError::EFileError;
};

/// "Cannot create file \"PATH\". REASON"
class DIZEVAR_API EFCreateError : public EFileError {
public:
    /// An error saying `Message`, for the system's reason `Code`.
    using EFileError::EFileError;
};

/// "Cannot write file \"PATH\". REASON"
class DIZEVAR_API EWriteError : public EFileError {
public:
    /// An error saying `Message`, for the system's reason `Code`.
    using EFileError::EFileError;
};

/// "Cannot lock file \"PATH\". REASON": another process kept the file locked
/// for longer than the wait allowed, or the system refused the lock.
class DIZEVAR_API EFLockError : public EFileError {
public:
    /// An error saying `Message`, for the system's reason `Code`.
    using EFileError::EFileError;
};

/// An edit or a save that cannot be made without loss (a text that an INI
/// line cannot hold, a text the file's encoding cannot write, a file that
/// cannot be read as text): the text, not the system, is at fault, so it is
/// no file error. Nothing was written.
class DIZEVAR_API EEditError : public EDIZEvarError {
public:
    /// An error saying `Message`.
    using EDIZEvarError::EDIZEvarError;
};

/// A value that is present but does not read as the type asked for: a typo
/// in a configuration file is reported, never taken for the default.
class DIZEVAR_API EValueError : public EDIZEvarError {
public:
    /// An error saying `Message`.
    using EDIZEvarError::EDIZEvarError;
};

}  // namespace dizevar
