#include "output.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "cli_error.h"

namespace dizevar::cli {

namespace {

constexpr size_t kBlockSize = size_t{1} << 20;

}  // namespace

TOutput::TOutput(int fd) : fFd(fd) {
    fBuffer.reserve(kBlockSize + kBlockSize / 4);
}

void TOutput::FlushIfFull() {
    if (fBuffer.size() >= kBlockSize) Flush();
}

// write() may take less than it is given; go on until all is out.
void TOutput::Flush() {
    const char* p = fBuffer.data();
    size_t left = fBuffer.size();
    while (left > 0) {
        ssize_t done = ::write(fFd, p, left);
        if (done < 0) {
            if (errno == EINTR) continue;
            throw ECliError(std::string("cannot write the output: ") + std::strerror(errno));
        }
        p += done;
        left -= static_cast<size_t>(done);
    }
    fBuffer.clear();
}

}  // namespace dizevar::cli
