// File errors. They arise only below the store, when a file cannot be
// opened, created, written or locked; what() is UTF-8.
#pragma once

#include <stdexcept>
#include <string>

#include "dizevar/export.h"

namespace dizevar {

// Common base of every file error.
class DIZEVAR_API EFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Cannot open file \"PATH\". REASON"
class DIZEVAR_API EFOpenError : public EFileError {
public:
    using EFileError::EFileError;
};

// "Cannot create file \"PATH\". REASON"
class DIZEVAR_API EFCreateError : public EFileError {
public:
    using EFileError::EFileError;
};

// "Cannot write file \"PATH\". REASON"
class DIZEVAR_API EWriteError : public EFileError {
public:
    using EFileError::EFileError;
};

// "Cannot lock file \"PATH\". REASON": another process kept the file locked
// for longer than the wait allowed, or the system refused the lock.
class DIZEVAR_API EFLockError : public EFileError {
public:
    using EFileError::EFileError;
};

}  // namespace dizevar
