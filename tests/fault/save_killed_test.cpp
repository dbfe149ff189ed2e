// A save killed by SIGKILL at a random moment, over and over: the file
// afterwards holds the old bytes or the new ones, never a mix and never
// nothing, and no new file is left beside it: it has no name until it is
// complete.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include "fault_support.h"

using namespace dizevar;
using namespace dizevar::testing;
namespace fs = std::filesystem;

namespace {

TEST(SaveKilled, LeavesEitherTheOldOrTheNewFile) {
    ScratchDir dir;
    const fs::path target = dir / "target.ini";
    const std::string old = "[old]\r\nk=" + std::string(1'000'000, 'o') + "\r\n\r\n";
    TZemDIZEvar store(nullptr);
    store.WriteString(u"new", u"k", std::u16string(600'000, u'n'));
    const std::string fresh = "[new]\r\nk=" + std::string(600'000, 'n') + "\r\n\r\n";

    // A save in a child process that starts it and is killed some time
    // later, or never (a negative delay).
    auto saveInChild = [&](std::chrono::microseconds delay) {
        int ready[2];
        if (::pipe(ready) != 0) return false;
        pid_t child = ::fork();
        if (child < 0) return false;
        if (child == 0) {
            ::close(ready[0]);
            (void)!::write(ready[1], "r", 1);
            store.SaveINI(U16(target));
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte;
        bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (delay.count() >= 0) {
            std::this_thread::sleep_for(delay);
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return started;
    };

    // How long one save takes here, so that the kills fall before, inside
    // and after it.
    WriteBytes(target, old);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(saveInChild(std::chrono::microseconds(-1)));
    const auto saveTime = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(ReadBytes(target), fresh);
    const auto maxDelay = std::chrono::duration_cast<std::chrono::microseconds>(saveTime * 3 / 2);

    std::mt19937 random(20261215);
    int oldSeen = 0, newSeen = 0, strays = 0, rounds = 0;
    for (; rounds < 300 && (rounds < 40 || oldSeen == 0 || newSeen == 0); ++rounds) {
        WriteBytes(target, old);
        ASSERT_TRUE(saveInChild(
            std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, maxDelay.count())(random))));

        const std::string now = ReadBytes(target);
        if (now == old) {
            ++oldSeen;
        } else if (now == fresh) {
            ++newSeen;
        } else {
            FAIL() << "round " << rounds << ": the file holds " << now.size() << " bytes, neither the old "
                   << old.size() << " nor the new " << fresh.size();
        }
        for (const std::string& name : Listing(dir.path())) {
            if (name == "target.ini") continue;
            fs::remove(dir / name);
            ++strays;
        }
    }
    std::printf("%d kills: old file %d times, new file %d times, %d new files left beside it\n", rounds, oldSeen,
                newSeen, strays);
    EXPECT_EQ(strays, 0);
    // Both outcomes; else the rounds did not test what they are for.
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
}

}  // namespace
