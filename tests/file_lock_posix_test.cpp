// Processes that read, change and replace one file under the platform's
// file lock lose no update (forked processes, so POSIX systems only).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/platform.h"
#include "test_support.h"

using namespace dizevar;
using namespace dizevar::testing;
using namespace std::chrono_literals;

namespace {

// Each process adds 1 to a number in the file, many times: read, change and
// replace under the lock. Every replace puts a new file at the path while
// the others wait on the old one, so each must find the new one to lock.
TEST(FileLock, ProcessesThatEditUnderTheLockLoseNoUpdate) {
    ScratchDir dir;
    const std::filesystem::path path = dir / "count";
    WriteBytes(path, "0");
    constexpr int kProcesses = 4;
    constexpr int kRounds = 25;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int code = 0;
            try {
                for (int round = 0; round < kRounds; ++round) {
                    platform::TFileLock lock = platform::LockFile(path, 30s);
                    const int count = std::stoi(ReadBytes(path));
                    platform::ReplaceFile(path, std::to_string(count + 1));
                }
            } catch (...) {
                code = 1;
            }
            ::_exit(code);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(ReadBytes(path), std::to_string(kProcesses * kRounds));
}

}  // namespace
