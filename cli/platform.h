// What the tool asks of the operating system: its arguments and its
// standard streams. platform_posix.cpp and platform_windows.cpp implement
// it; no other source of the tool includes a header of the system.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dizevar::cli::platform {

// Readies the standard streams (bytes pass as they are, no line ends are
// translated) and gives the arguments, the program's name first, as bytes
// for the parser. On POSIX systems they are argv itself; on Windows they are
// read as UTF-16 from the system and carried in the UTF-8 form extended to
// lone surrogates, so that any text reaches the store exactly.
std::vector<std::string> StartUp(int argc, char** argv);

// The store's text of an argument StartUp gave; nullopt when it is no text
// (bytes that are not UTF-8).
std::optional<std::u16string> ArgumentText(std::string_view argument);

enum class TStream { Output, Error };

// Writes all of `bytes` (UTF-8) to the stream: to a console as the
// characters they encode, anywhere else byte for byte. Returns the system's
// reason when that fails, else the empty text.
std::string Write(TStream stream, std::string_view bytes);

// A folder that does not let this process make a new file in it, and the
// system's reason.
struct TRefusal {
    std::string folder;
    std::string reason;
};

// The refusal of the folder that holds `file` (its links followed), where
// an edit makes the new file that replaces it; nullopt when the folder
// lets this process make one, as far as the system tells beforehand.
std::optional<TRefusal> NewFileRefused(std::u16string_view file);

// Standard input, read to its end, whatever it is (a pipe, a file, a
// terminal). Throws ECliError naming standard input when it cannot be read.
std::string ReadStandardInput();

}  // namespace dizevar::cli::platform
