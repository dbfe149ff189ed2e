// The tool on POSIX systems: arguments are bytes, taken as UTF-8 whatever
// the locale says; the streams are file descriptors 0, 1 and 2.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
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

// A new file in `folder` that has no name, so that however this process
// ends, nothing is left behind: made without one where the system can
// (O_TMPFILE), else made under a random name that is removed at once, with
// SIGINT, SIGTERM and SIGHUP held back in between. Returns the descriptor,
// open for reading and writing, or -1 with errno.
int UnnamedFile(const std::string& folder) {
#if defined(O_TMPFILE)
    const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (unnamed >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return unnamed;
#endif
    sigset_t ending, old;
    sigemptyset(&ending);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, signal);
    ::sigprocmask(SIG_BLOCK, &ending, &old);
    std::string path = folder + "/dizevar-stdin-XXXXXX";
    const int fd = ::mkstemp(path.data());
    const int err = errno;
    if (fd >= 0) ::unlink(path.c_str());
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
    errno = err;
    return fd;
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

// Standard input is read before the copy is made: with no standard input
// open, the copy would be given descriptor 0 and read as it. The store
// opens the copy through the descriptor's name in /proc (Linux) or /dev/fd.
TStandardInputCopy::TStandardInputCopy() {
    const std::string bytes = ReadStandardInput();
    const std::string folder = TemporaryFolder();
    auto failure = [&](int err) {
        return ECliError("cannot keep standard input in a temporary file in " + folder + ": " + Reason(err));
    };
    fFd = UnnamedFile(folder);
    if (fFd < 0) throw failure(errno);
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const ssize_t done = ::write(fFd, rest.data(), rest.size());
        if (done < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fFd);
            throw failure(err);
        }
        rest.remove_prefix(static_cast<size_t>(done));
    }
    ::lseek(fFd, 0, SEEK_SET);  // /dev/fd may give the same open file, where it is read from
#if defined(__linux__)
    const std::string path = "/proc/self/fd/" + std::to_string(fFd);
#else
    const std::string path = "/dev/fd/" + std::to_string(fFd);
#endif
    fPath = *Utf8ToUtf16(path);
}

TStandardInputCopy::~TStandardInputCopy() { ::close(fFd); }

}  // namespace dizevar::cli::platform
