// lock_holder FILE HELD GO: takes the edit lock of FILE, creates the file
// HELD to say so, and keeps the lock until the file GO appears (at most a
// minute); exit 0 when it let go after GO, 1 otherwise. The lock tests use
// it as another process that holds the lock for exactly as long as they say.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/platform.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: lock_holder FILE HELD GO\n");
        return 2;
    }
    try {
        const dizevar::platform::TFileLock lock =
            dizevar::platform::LockFile(std::filesystem::path(argv[1]), std::chrono::milliseconds(0));
        std::ofstream(std::filesystem::path(argv[2])) << "held\n";
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!std::filesystem::exists(std::filesystem::path(argv[3]))) {
            if (std::chrono::steady_clock::now() > end) return 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lock_holder: %s\n", e.what());
        return 1;
    }
    return 0;
}
