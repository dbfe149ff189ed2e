// The tool on POSIX systems: arguments are bytes, taken as UTF-8 whatever
// the locale says; the streams are file descriptors 0, 1 and 2.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "cli_error.h"
#include "dizevar/utf.h"
#include "platform.h"

namespace dizevar::cli::platform {

namespace {

std::string Reason(int err) { return std::strerror(err); }

// The bytes a regular file holds from the offset where standard input
// stands; 0 for anything else, which tells no size.
size_t BytesLeftInFile() {
    struct stat st {};
    if (::fstat(STDIN_FILENO, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
    return at >= 0 && at < st.st_size ? static_cast<size_t>(st.st_size - at) : 0;
}

}  // namespace

std::vector<std::string> StartUp(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

std::optional<std::u16string> ArgumentText(std::string_view argument) { return Utf8ToUtf16(argument); }

// write() may take less than it is given; go on until all is out.
std::string Write(TStream stream, std::string_view bytes) {
    const int fd = stream == TStream::Output ? STDOUT_FILENO : STDERR_FILENO;
    while (!bytes.empty()) {
        const ssize_t done = ::write(fd, bytes.data(), bytes.size());
        if (done < 0) {
            if (errno == EINTR) continue;
            return std::strerror(errno);
        }
        bytes.remove_prefix(static_cast<size_t>(done));
    }
    return {};
}

// access() asks the file system too: a read-only one refuses even root.
std::optional<TRefusal> NewFileRefused(std::u16string_view file) {
    std::error_code ec;
    const std::filesystem::path folder =
        std::filesystem::weakly_canonical(std::filesystem::absolute(Utf16ToUtf8(file), ec), ec).parent_path();
    if (ec || folder.empty()) return std::nullopt;
    if (::access(folder.c_str(), W_OK | X_OK) == 0) return std::nullopt;
    return TRefusal{folder.string(), Reason(errno)};
}

// A file is read in one piece of its size; a pipe in pieces that double.
// The last read of a file finds its end in the byte of room beyond its size.
std::string ReadStandardInput() {
    std::string bytes(BytesLeftInFile() + 1, '\0');
    size_t used = 0;
    for (;;) {
        if (used == bytes.size()) bytes.resize(bytes.size() * 2 + 65536);
        const ssize_t got = ::read(STDIN_FILENO, bytes.data() + used, bytes.size() - used);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw ECliError("cannot read standard input: " + Reason(errno));
        }
        if (got == 0) break;
        used += static_cast<size_t>(got);
    }
    bytes.resize(used);
    return bytes;
}

}  // namespace dizevar::cli::platform
