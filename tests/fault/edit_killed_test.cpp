// Edits ended by a signal at a random moment, over and over: SIGKILL, and
// SIGINT, SIGTERM and SIGHUP, which end a program that does not handle
// them. The file afterwards holds the old text or the edited one, and
// nothing is ever left beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <random>
#include <thread>

#include "dizevar/ini_editor.h"
#include "dizevar/utf.h"
#include "dizevar/zem_dizevar.h"
#include "fault_support.h"

using namespace dizevar;
using namespace dizevar::testing;
namespace fs = std::filesystem;

namespace {

TEST(EditKilled, LeavesTheOldOrTheEditedFileAndNothingBeside) {
    ScratchDir dir;
    const fs::path target = dir / "target.ini";
    const std::string old = "[s]\nk=old\n[big]\nv=" + std::string(4'400'000, 'x') + "\n";
    const std::string edited = "[s]\nk=new\n[big]\nv=" + std::string(4'400'000, 'x') + "\n";
    const TIniEdit edit = TIniEdit::Set(u"s", u"k", u"new");

    // An edit in a child process, ended by `signal` after `delay`, or left
    // to finish (a negative delay).
    auto editInChild = [&](std::chrono::microseconds delay, int signal) {
        int ready[2];
        if (::pipe(ready) != 0) return false;
        const pid_t child = ::fork();
        if (child < 0) return false;
        if (child == 0) {
            ::close(ready[0]);
            (void)!::write(ready[1], "r", 1);
            EditINI(U16(target), {&edit, 1});
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte;
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (delay.count() >= 0) {
            std::this_thread::sleep_for(delay);
            ::kill(child, signal);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return started;
    };

    WriteBytes(target, old);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(editInChild(std::chrono::microseconds(-1), 0));
    const auto editTime = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(ReadBytes(target), edited);
    const auto maxDelay = std::chrono::duration_cast<std::chrono::microseconds>(editTime * 3 / 2);

    const int signals[] = {SIGKILL, SIGKILL, SIGINT, SIGTERM, SIGHUP};
    std::mt19937 random(20260419);
    int oldSeen = 0, editedSeen = 0, rounds = 0;
    std::vector<std::string> left;
    for (; rounds < 200 && (rounds < 60 || oldSeen == 0 || editedSeen == 0); ++rounds) {
        WriteBytes(target, old);
        const int signal = signals[rounds % std::size(signals)];
        ASSERT_TRUE(editInChild(
            std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, maxDelay.count())(random)), signal));
        const std::string now = ReadBytes(target);
        if (now == old)
            ++oldSeen;
        else if (now == edited)
            ++editedSeen;
        else
            FAIL() << "round " << rounds << ": the file holds " << now.size() << " bytes, neither text";
        for (const std::string& name : Listing(dir.path())) {
            if (name == "target.ini") continue;
            left.push_back(name + " (signal " + std::to_string(signal) + ")");
            fs::remove(dir / name);
        }
    }
    std::printf("%d edits ended by a signal: old file %d times, edited file %d times, %zu files left beside it\n",
                rounds, oldSeen, editedSeen, left.size());
    EXPECT_TRUE(left.empty()) << left.size() << " files left, the first " << left.front();
    // Both outcomes: the signals fell before and after the replace.
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(editedSeen, 0);
}

// Edits killed one after another, each setting the next number, while a
// reader loads the file all the time: every load sees a whole file, the
// last finished edit's or the one before it, never a mix. The number of
// rounds is DIZEVAR_KILL_ROUNDS (300 by default; make kill-test runs thousands).
TEST(EditKilled, ReadersSeeAWholeStateWhileEditsAreKilled) {
    const char* roundsVar = std::getenv("DIZEVAR_KILL_ROUNDS");
    const int rounds = roundsVar ? std::max(1, std::atoi(roundsVar)) : 300;
    ScratchDir dir;
    const fs::path target = dir / "target.ini";
    const std::string tail = "[big]\nv=" + std::string(400'000, 'x') + "\n";
    WriteBytes(target, "[s]\nk=0\n" + tail);

    std::atomic<bool> stop{false};
    std::atomic<int> loads{0};
    std::string badLoad;
    std::thread reader([&] {
        while (!stop) {
            TZemDIZEvar store(nullptr);
            try {
                store.LoadINI(U16(target));
            } catch (const std::exception& e) {
                badLoad = e.what();
                return;
            }
            const std::u16string k = store.ReadString(u"s", u"k");
            if (store.SectionCount() != 2 || k.empty() || store.ReadString(u"big", u"v").size() != 400'000) {
                badLoad = "a load of " + std::to_string(store.SectionCount()) + " sections, k=" + Utf16ToUtf8(k);
                return;
            }
            ++loads;
        }
    });

    std::mt19937 random(20261216);
    int done = 0;  // the last number an edit surely finished with
    for (int round = 1; round <= rounds && badLoad.empty(); ++round) {
        const std::u16string value = Utf8ToUtf16(std::to_string(round)).value();
        const TIniEdit edit = TIniEdit::Set(u"s", u"k", value);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            EditINI(U16(target), {&edit, 1});
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        TZemDIZEvar store(nullptr);
        store.LoadINI(U16(target));
        const std::string k = Utf16ToUtf8(store.ReadString(u"s", u"k"));
        ASSERT_TRUE(k == std::to_string(done) || k == std::to_string(round)) << "round " << round << ": k=" << k;
        done = std::stoi(k);
        // Each round starts from the state it found.
        if (done != round) {
            const TIniEdit set = TIniEdit::Set(u"s", u"k", value);
            EditINI(U16(target), {&set, 1});
            done = round;
        }
    }
    stop = true;
    reader.join();
    EXPECT_EQ(badLoad, "");
    EXPECT_GT(loads.load(), 0);
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"target.ini"});
    std::printf("%d killed edits, %d whole loads beside them\n", rounds, loads.load());
}

}  // namespace
