// Standard output in large blocks: texts gather in memory and leave in one
// write per block, so that printing costs little next to loading.
#pragma once

#include <string>

namespace dizevar::cli {

class TOutput {
public:
    explicit TOutput(int fd);

    // The text still to be written; append to it.
    std::string& Buffer() { return fBuffer; }
    // Writes the buffer out once it holds a block.
    void FlushIfFull();
    // Writes whatever the buffer holds. Throws ECliError when the write fails.
    void Flush();

private:
    int fFd;
    std::string fBuffer;
};

}  // namespace dizevar::cli
