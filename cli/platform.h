// What the tool asks of the operating system: its arguments, its standard
// streams and a private copy of standard input. platform_posix.cpp and
// platform_windows.cpp implement it; no other source of the tool includes a
// header of the system.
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

// Standard input, read to its end (whatever it is: a pipe, a file, a
// terminal) and kept in a new file that only this process knows of, in the
// system's temporary folder, so that the store reads it as it reads a file.
// On POSIX systems the file has no name at all, so that nothing is left
// behind however the tool ends; on Windows it is "dizevar-stdin-N.tmp",
// removed with the object and when the console asks the tool to stop.
// Throws ECliError naming standard input when it cannot be read or kept.
class TStandardInputCopy {
public:
    TStandardInputCopy();
    ~TStandardInputCopy();
    TStandardInputCopy(const TStandardInputCopy&) = delete;
    TStandardInputCopy& operator=(const TStandardInputCopy&) = delete;

    // The copy's path, as the store takes it.
    const std::u16string& Path() const { return fPath; }

private:
    std::u16string fPath;
    int fFd = -1;  // the copy, open (POSIX systems)
};

}  // namespace dizevar::cli::platform
