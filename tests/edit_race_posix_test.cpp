// The path of an edit is switched to another file right after the edit has
// locked the file it led to (the platform layer's hook holds that moment):
// the edit never writes what it read into the file the path leads to now.
// A deploy's switched link gets an edit of its own text; a link that
// another user planted in a sticky folder anyone may write is refused.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "dizevar/errors.h"
#include "dizevar/ini_editor.h"
#include "platform/platform.h"
#include "test_support.h"

using namespace dizevar;
using namespace dizevar::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Runs `swap` the first time an edit holds its lock, for as long as it lives.
class SwapOnceLocked {
public:
    explicit SwapOnceLocked(std::function<void()> swap) {
        gSwap = std::move(swap);
        platform::gEditLockedForTesting = [](const fs::path&) {
            ++gLocked;
            if (gSwap) std::exchange(gSwap, nullptr)();
        };
        gLocked = 0;
    }
    ~SwapOnceLocked() {
        platform::gEditLockedForTesting = nullptr;
        gSwap = nullptr;
    }
    static int Locked() { return gLocked; }

private:
    static inline std::function<void()> gSwap;
    static inline int gLocked = 0;
};

// Puts a link to `target` at `at` in one step, as a deploy switches.
void SwitchLink(const fs::path& at, const std::string& target) {
    const fs::path next = at.parent_path() / ".next-link";
    fs::create_symlink(target, next);
    fs::rename(next, at);
}

const TIniEdit kEdit = TIniEdit::Set(u"s", u"k", u"new");

TEST(EditRace, ASwitchedDeployLinkGetsAnEditOfItsOwnText) {
    ScratchDir dir;
    WriteBytes(dir / "v1.ini", "[s]\nk=old\nfrom=v1\n");
    WriteBytes(dir / "v2.ini", "[s]\nk=old\nfrom=v2\n");
    fs::create_symlink("v1.ini", dir / "current.ini");
    SwapOnceLocked swap([&] { SwitchLink(dir / "current.ini", "v2.ini"); });

    EXPECT_EQ(EditINI(U16(dir / "current.ini"), {&kEdit, 1}).status, TEditStatus::Changed);
    EXPECT_EQ(ReadBytes(dir / "v1.ini"), "[s]\nk=old\nfrom=v1\n");
    EXPECT_EQ(ReadBytes(dir / "v2.ini"), "[s]\nk=new\nfrom=v2\n");
    EXPECT_EQ(fs::read_symlink(dir / "current.ini"), "v2.ini");
    EXPECT_EQ(SwapOnceLocked::Locked(), 2);  // the edit started over on v2.ini
}

// root edits app.ini in a folder like /tmp; another user swaps it for a
// link to a third user's file the moment root holds the lock.
TEST(EditRace, ALinkPlantedInAStickyFolderIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the link another owner";
    ScratchDir dir;
    const fs::path open = dir / "open";
    fs::create_directory(open);
    ASSERT_EQ(::chmod(open.c_str(), 01777), 0);
    WriteBytes(open / "app.ini", "[s]\nk=old\n");
    WriteBytes(dir / "victim.ini", "[secret]\nkey=carol\n");
    SwapOnceLocked swap([&] {
        fs::remove(open / "app.ini");
        fs::create_symlink(dir / "victim.ini", open / "app.ini");
        ASSERT_EQ(::lchown((open / "app.ini").c_str(), 47102, 47102), 0);
    });

    try {
        EditINI(U16(open / "app.ini"), {&kEdit, 1});
        ADD_FAILURE() << "the edit went through";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + Utf8(open / "app.ini") +
                                             "\". Will not follow the symbolic link \"" + Utf8(open / "app.ini") +
                                             "\": it is in a sticky folder that anyone may write, and belongs "
                                             "neither to the folder's owner nor to this user");
    }
    EXPECT_EQ(ReadBytes(dir / "victim.ini"), "[secret]\nkey=carol\n");
    EXPECT_TRUE(fs::is_symlink(open / "app.ini"));
    EXPECT_EQ(std::distance(fs::directory_iterator(open), fs::directory_iterator()), 1);
}

// A file put in the path's place after the lock (a replace by someone who
// does not lock) is edited in turn; the edit's first reading is dropped.
TEST(EditRace, AFileReplacedAfterTheLockIsEditedInTurn) {
    ScratchDir dir;
    WriteBytes(dir / "app.ini", "[s]\nk=old\nfrom=first\n");
    SwapOnceLocked swap([&] {
        WriteBytes(dir / "other.ini", "[s]\nk=old\nfrom=second\n");
        fs::rename(dir / "other.ini", dir / "app.ini");
    });
    EXPECT_EQ(EditINI(U16(dir / "app.ini"), {&kEdit, 1}).status, TEditStatus::Changed);
    EXPECT_EQ(ReadBytes(dir / "app.ini"), "[s]\nk=new\nfrom=second\n");
}

}  // namespace
