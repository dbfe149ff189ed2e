// Helpers of the fault tests: listing a folder, running a piece of code in
// a child process and reading back what it reports, and a mount namespace
// of the test's own for file systems that are made to fail.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "test_support.h"

namespace dizevar::testing {

// The names in `folder`, sorted, hidden ones included.
inline std::vector<std::string> Listing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What a child process ended with, and the text it wrote to its report pipe.
struct ChildResult {
    int status = 0;
    std::string report;

    bool ExitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

// Runs `body` in a child process that writes its findings to the file
// descriptor it is given and ends with body's result as exit code. The
// parent waits for it. Failures inside the child are reported as text,
// since a failed assertion there would not reach the parent's test.
inline ChildResult RunInChild(const std::function<int(int reportFd)>& body) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        ::close(fds[0]);
        int code = 99;
        try {
            code = body(fds[1]);
        } catch (const std::exception& e) {
            std::string what = std::string("unexpected exception: ") + e.what();
            (void)!::write(fds[1], what.data(), what.size());
        }
        ::_exit(code);
    }
    ::close(fds[1]);
    ChildResult result;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) result.report.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    ::waitpid(child, &result.status, 0);
    return result;
}

inline void Report(int fd, const std::string& text) { (void)!::write(fd, text.data(), text.size()); }

// Moves this test process into a mount namespace of its own, so that the
// file systems it mounts are seen by nobody else and vanish when it ends,
// even when it crashes. Returns the reason when that is not possible (not
// root, or no right to mount), else the empty text.
inline std::string PrivateMounts() {
    static std::string reason = [] {
        if (::geteuid() != 0) return std::string("needs root to mount a file system");
        if (::unshare(CLONE_NEWNS) != 0) return std::string("cannot make a mount namespace: ") + std::strerror(errno);
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("cannot make mounts private: ") + std::strerror(errno);
        return std::string();
    }();
    return reason;
}

// A memory file system mounted with `options` (e.g. "size=64k") on a
// folder for as long as this object lives. failure() tells why it could not
// be mounted (empty when it is).
class TmpfsMount {
public:
    TmpfsMount(const std::filesystem::path& folder, const std::string& options) : folder_(folder) {
        failure_ = PrivateMounts();
        if (!failure_.empty()) return;
        std::filesystem::create_directories(folder);
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
            failure_ = std::string("cannot mount tmpfs: ") + std::strerror(errno);
    }
    ~TmpfsMount() {
        if (failure_.empty()) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    const std::string& failure() const { return failure_; }

private:
    std::filesystem::path folder_;
    std::string failure_;
};

}  // namespace dizevar::testing
