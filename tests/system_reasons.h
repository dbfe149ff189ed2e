// The system's words for the file failures the tests bring about, as the
// store's messages end with them. Windows words them in the user's language
// (and Wine in its own English), so there they are asked of the system.
#pragma once

#include <string>

namespace dizevar::testing {

#ifdef _WIN32
// The system's text for a Windows error code, without its line break and
// its final period.
std::string SystemReason(unsigned long error);

inline std::string NoSuchFile() { return SystemReason(2); }    // ERROR_FILE_NOT_FOUND
inline std::string NoSuchFolder() { return SystemReason(3); }  // ERROR_PATH_NOT_FOUND
inline std::string IsAFolder() { return SystemReason(5); }     // ERROR_ACCESS_DENIED
inline std::string UnderAFile() { return SystemReason(3); }    // ERROR_PATH_NOT_FOUND
#else
// A file that is not there, in a folder that is.
inline std::string NoSuchFile() { return "No such file or directory"; }
// A folder on the way that is not there.
inline std::string NoSuchFolder() { return "No such file or directory"; }
// A folder where a file is expected.
inline std::string IsAFolder() { return "Is a directory"; }
// A regular file on the way, where a folder is expected.
inline std::string UnderAFile() { return "Not a directory"; }
#endif

}  // namespace dizevar::testing
