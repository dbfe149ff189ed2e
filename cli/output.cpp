#include "output.h"

#include <cstring>
#include <string>

#include "cli_error.h"

namespace dizevar::cli {

namespace {

// A pipe's own buffer: a larger block saves no write, and each of its pages
// costs a fault the first time it is filled.
constexpr size_t kBlockSize = size_t{1} << 16;

}  // namespace

TOutput::TOutput(platform::TStream stream)
    : fStream(stream), fBuffer(std::make_unique_for_overwrite<char[]>(kBlockSize)), fCapacity(kBlockSize) {}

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

void TOutput::Flush() {
    const std::string reason = platform::Write(fStream, std::string_view(fBuffer.get(), fUsed));
    if (!reason.empty()) throw ECliError("cannot write the output: " + reason);
    fUsed = 0;
}

}  // namespace dizevar::cli
