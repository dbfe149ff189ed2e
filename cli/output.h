// Standard output in large blocks: texts gather in a buffer and leave in
// one write per block, so that printing costs little next to loading.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform.h"

namespace dizevar::cli {

class TOutput {
public:
    explicit TOutput(platform::TStream stream);

    // Appends `bytes`.
    void Append(std::string_view bytes);
    // A place for up to `size` bytes, written out first when the buffer
    // lacks the room; Commit() then takes what was put there.
    char* Room(size_t size);
    // Takes the bytes from the place Room() gave up to `end`.
    void Commit(char* end) { fUsed = static_cast<size_t>(end - fBuffer.get()); }
    // Writes whatever the buffer holds. Throws ECliError when the write fails.
    void Flush();

private:
    platform::TStream fStream;
    std::unique_ptr<char[]> fBuffer;
    size_t fCapacity;
    size_t fUsed = 0;
};

}  // namespace dizevar::cli
