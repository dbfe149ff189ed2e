// The tool on POSIX systems: arguments are bytes, taken as UTF-8 whatever
// the locale says; the streams are file descriptors 0, 1 and 2.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "cli_error.h"
#include "dizevar/utf.h"
#include "platform.h"

namespace dizevar::cli::platform {

namespace {

std::string Reason(int err) { return std::strerror(err); }

// Reads file descriptor 0 to its end.
std::string ReadStandardInput() {
    std::string bytes;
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

// $TMPDIR, else /tmp.
std::string TemporaryFolder() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

// A file only this process knows of (mode 0600, a random name), removed
// when it goes out of scope unless it is kept.
class TTemporaryFile {
public:
    explicit TTemporaryFile(const std::string& folder) : fPath(folder + "/dizevar-stdin-XXXXXX") {
        fFd = ::mkstemp(fPath.data());
        if (fFd < 0) throw Failure(errno);
    }
    ~TTemporaryFile() {
        if (fFd >= 0) ::close(fFd);
        if (!fKept) ::unlink(fPath.c_str());
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    void Write(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t done = ::write(fFd, bytes.data(), bytes.size());
            if (done < 0) {
                if (errno == EINTR) continue;
                throw Failure(errno);
            }
            bytes.remove_prefix(static_cast<size_t>(done));
        }
        const int closed = ::close(fFd);
        fFd = -1;
        if (closed != 0) throw Failure(errno);
    }

    const std::string& Path() const { return fPath; }
    void Keep() { fKept = true; }

private:
    ECliError Failure(int err) const {
        const std::string folder = fPath.substr(0, fPath.rfind('/'));
        return ECliError("cannot keep standard input in a temporary file in " + folder + ": " + Reason(err));
    }

    std::string fPath;
    int fFd = -1;
    bool fKept = false;
};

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

// Standard input is read before the temporary file is made: with no
// standard input open, the file would be given descriptor 0 and read as it.
TStandardInputCopy::TStandardInputCopy() {
    const std::string bytes = ReadStandardInput();
    TTemporaryFile copy(TemporaryFolder());
    copy.Write(bytes);
    const std::optional<std::u16string> path = Utf8ToUtf16(copy.Path());
    if (!path) throw ECliError("cannot keep standard input in a temporary file: TMPDIR is not valid UTF-8");
    fPath = *path;
    copy.Keep();  // from here on the destructor removes it
}

TStandardInputCopy::~TStandardInputCopy() { ::unlink(Utf16ToUtf8(fPath).c_str()); }

}  // namespace dizevar::cli::platform
