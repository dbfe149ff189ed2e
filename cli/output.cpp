#include "output.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

#include "cli_error.h"

namespace dizevar::cli {

namespace {

constexpr size_t kBlockSize = size_t{1} << 20;

}  // namespace

TOutput::TOutput(int fd)
    : fFd(fd), fBuffer(std::make_unique_for_overwrite<char[]>(kBlockSize)), fCapacity(kBlockSize) {}

void TOutput::Append(std::string_view bytes) {
    while (!bytes.empty()) {
        const size_t part = std::min(bytes.size(), kBlockSize);
        char* p = Room(part);
        std::memcpy(p, bytes.data(), part);
        Commit(p + part);
        bytes.remove_prefix(part);
    }
}

// The buffer grows only for a single request larger than itself.
char* TOutput::Room(size_t size) {
    if (fCapacity - fUsed < size) {
        Flush();
        if (fCapacity < size) {
            fBuffer = std::make_unique_for_overwrite<char[]>(size);
            fCapacity = size;
        }
    }
    return fBuffer.get() + fUsed;
}

// write() may take less than it is given; go on until all is out.
void TOutput::Flush() {
    const char* p = fBuffer.get();
    size_t left = fUsed;
    while (left > 0) {
        ssize_t done = ::write(fFd, p, left);
        if (done < 0) {
            if (errno == EINTR) continue;
            throw ECliError(std::string("cannot write the output: ") + std::strerror(errno));
        }
        p += done;
        left -= static_cast<size_t>(done);
    }
    fUsed = 0;
}

}  // namespace dizevar::cli
