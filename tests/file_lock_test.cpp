// The platform's file lock: a second locker waits, for a bounded time, and
// a lock follows the file that the path names when a replace puts a new one
// there. (Processes that edit under the lock: file_lock_posix_test.cpp.)
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>

#include "dizevar/errors.h"
#include "dizevar/zem_dizevar.h"
#include "platform/platform.h"
#include "test_support.h"

using namespace dizevar;
using namespace dizevar::testing;
using namespace std::chrono_literals;

namespace {

TEST(FileLock, ASecondLockWaitsItsTimeThenFailsWithTheLockError) {
    ScratchDir dir;
    WriteBytes(dir / "f.ini", "[s]\r\n");
    const std::filesystem::path path = dir / "f.ini";
    {
        platform::TFileLock held = platform::LockFile(path, 0ms);
        const auto start = std::chrono::steady_clock::now();
        try {
            platform::LockFile(path, 200ms);
            ADD_FAILURE() << "a second lock was granted while the first was held";
        } catch (const EFLockError& e) {
            EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
            EXPECT_EQ(std::string(e.what()), "Cannot lock file \"" +
                                                 Utf8(std::filesystem::absolute(path).lexically_normal()) +
                                                 "\". Another process held its lock for more than 200 ms");
        }
        // A reader does not wait for the lock.
        EXPECT_EQ(ReadBytes(path), "[s]\r\n");
    }
    // Released with its owner: the next lock is granted at once.
    EXPECT_NO_THROW(platform::LockFile(path, 0ms));
}

TEST(FileLock, AWaiterGetsTheFileThatReplacedTheLockedOne) {
    ScratchDir dir;
    const std::filesystem::path path = dir / "f.ini";
    WriteBytes(path, "old");
    std::future<platform::TFileLock> waiter;
    {
        platform::TFileLock held = platform::LockFile(path, 0ms);
        waiter = std::async(std::launch::async, [&] { return platform::LockFile(path, 10s); });
        EXPECT_EQ(waiter.wait_for(100ms), std::future_status::timeout);
        platform::ReplaceFile(path, "new");
        EXPECT_FALSE(held.StillNames(path));
    }
    platform::TFileLock got = waiter.get();
    EXPECT_TRUE(got.StillNames(path));
    EXPECT_EQ(ReadBytes(path), "new");
    // The new file is the locked one.
    EXPECT_THROW(platform::LockFile(path, 0ms), EFLockError);
}

TEST(FileLock, AMissingFileIsAnOpenErrorUnlessItMayBeCreated) {
    ScratchDir dir;
    const std::filesystem::path path = dir / "new.ini";
    EXPECT_THROW(platform::LockFile(path, 0ms), EFOpenError);
    EXPECT_FALSE(std::filesystem::exists(path));
    platform::TFileLock lock = platform::LockFile(path, 0ms, true);
    EXPECT_TRUE(lock.StillNames(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    EXPECT_THROW(platform::LockFile(path, 0ms, true), EFLockError);
    // A path through a regular file cannot be created.
    EXPECT_THROW(platform::LockFile(path / "x.ini", 0ms, true), EFOpenError);
}

// SaveINI stands in the editors' queue: while an editor holds the file's
// lock, between its read and its write, the save waits and writes nothing.
TEST(FileLock, ASaveWaitsWhileAnEditorHoldsTheLock) {
    ScratchDir dir;
    const std::filesystem::path path = dir / "f.ini";
    WriteBytes(path, "[old]\r\n");
    TZemDIZEvar store(nullptr);
    store.WriteString(u"new", u"k", u"v");
    std::optional<platform::TFileLock> editor(platform::LockFile(path, 0ms));
    std::future<void> save = std::async(std::launch::async, [&] { store.SaveINI(U16(path)); });
    EXPECT_EQ(save.wait_for(300ms), std::future_status::timeout) << "the save did not wait for the lock";
    EXPECT_EQ(ReadBytes(path), "[old]\r\n");
    editor.reset();
    save.get();
    EXPECT_EQ(ReadBytes(path), "[new]\r\nk=v\r\n\r\n");
}

}  // namespace
