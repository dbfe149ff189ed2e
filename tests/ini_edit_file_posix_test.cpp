// Edits of files on POSIX systems: a symbolic link and the file's mode stay,
// a link that leads nowhere gets its file, an edit that changes nothing
// leaves the very same file (its inode), and processes that edit one file
// at once lose no update.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dizevar/ini_editor.h"
#include "test_support.h"

using namespace dizevar;
using namespace dizevar::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

std::vector<TIniEdit> One(TIniEdit e) { return {std::move(e)}; }

TEST(EditINIPosix, KeepsTheLinkAndTheMode) {
    ScratchDir dir;
    WriteBytes(dir / "f.ini", "[a]\nk=1\n");
    ::chmod((dir / "f.ini").c_str(), 0640);
    fs::create_symlink("f.ini", dir / "link.ini");
    EXPECT_EQ(EditINI(U16(dir / "link.ini"), One(TIniEdit::Set(u"a", u"k", u"2"))).status, TEditStatus::Changed);
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(ReadBytes(dir / "f.ini"), "[a]\nk=2\n");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "f.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A link that leads nowhere: the file it names is created.
    fs::create_symlink("new.ini", dir / "dangling.ini");
    EXPECT_EQ(EditINI(U16(dir / "dangling.ini"), One(TIniEdit::Set(u"s", u"k", u"v"))).status, TEditStatus::Changed);
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.ini"));
    EXPECT_EQ(ReadBytes(dir / "new.ini"), "[s]\r\nk=v\r\n");
}

// Not written at all: the same inode, the same time to the nanosecond.
TEST(EditINIPosix, AnEditThatChangesNothingLeavesTheSameFile) {
    ScratchDir dir;
    const fs::path file = dir / "f.ini";
    WriteBytes(file, "[s]\nk=v\n");
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, file.c_str(), old, 0);
    struct stat before {};
    ::stat(file.c_str(), &before);
    EXPECT_EQ(EditINI(U16(file), One(TIniEdit::Set(u"s", u"k", u"v"))).status, TEditStatus::Unchanged);
    EXPECT_EQ(EditINI(U16(file), One(TIniEdit::DeleteEntry(u"s", u"x"))).status, TEditStatus::NotFound);
    EXPECT_EQ(EditINI(U16(file), One(TIniEdit::SetExisting(u"t", u"k", u"w"))).status, TEditStatus::NotFound);
    EXPECT_THROW(EditINI(U16(file), One(TIniEdit::Set(u"s", u"k=", u"w"))), EEditError);
    struct stat after {};
    ::stat(file.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(ReadBytes(file), "[s]\nk=v\n");
}

// Twenty processes set twenty keys in one file at once: none is lost.
TEST(EditINIPosix, ConcurrentEditsLoseNoUpdate) {
    ScratchDir dir;
    const fs::path file = dir / "f.ini";
    WriteBytes(file, "; shared\r\n[s]\r\n");
    constexpr int kEditors = 20;
    std::vector<pid_t> children;
    for (int i = 0; i < kEditors; ++i) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int code = 0;
            try {
                const std::u16string key = u"k" + std::u16string(1, static_cast<char16_t>(u'a' + i));
                code =
                    EditINI(U16(file), One(TIniEdit::Set(u"s", key, u"1")), 60s).status == TEditStatus::Changed ? 0 : 1;
            } catch (...) {
                code = 2;
            }
            ::_exit(code);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TZemDIZEvar store(nullptr);
    store.LoadINI(U16(file));
    EXPECT_EQ(store.IdentCount(u"s"), kEditors);
    for (int i = 0; i < kEditors; ++i)
        EXPECT_EQ(store.ReadString(u"s", u"k" + std::u16string(1, static_cast<char16_t>(u'a' + i))), u"1");
    EXPECT_TRUE(ReadBytes(file).starts_with("; shared\r\n[s]\r\n"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
