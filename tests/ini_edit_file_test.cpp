// Edits of files on the disk: what is written and what is not, a missing
// file, the file errors, the lock that keeps concurrent edits from losing
// each other's updates, and the rewrite in the store's own layout.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "dizevar/errors.h"
#include "dizevar/ini_editor.h"
#include "platform/platform.h"
#include "test_support.h"

using namespace dizevar;
using namespace dizevar::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

struct FileId {
    ino_t inode = 0;
    timespec mtime{};
    bool operator==(const FileId& o) const {
        return inode == o.inode && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

FileId IdOf(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return {};
    return {st.st_ino, st.st_mtim};
}

// A file last changed long ago, so that any write shows in its time.
void WriteOld(const fs::path& p, const std::string& bytes) {
    WriteBytes(p, bytes);
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, p.c_str(), times, 0);
}

std::vector<TIniEdit> One(TIniEdit e) { return {std::move(e)}; }

TEST(EditINI, WritesTheEditedFileKeepingItsLinkAndMode) {
    ScratchDir dir;
    WriteBytes(dir / "f.ini", "; kept\n[a]\nk=1\n");
    ::chmod((dir / "f.ini").c_str(), 0640);
    fs::create_symlink("f.ini", dir / "link.ini");
    const TEditResult r = EditINI(U16(dir / "link.ini"), One(TIniEdit::Set(u"a", u"k", u"2")));
    EXPECT_EQ(r.status, TEditStatus::Changed);
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(ReadBytes(dir / "f.ini"), "; kept\n[a]\nk=2\n");
    EXPECT_EQ(fs::status(dir / "f.ini").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 2);  // no file left beside it
}

// Nothing to change, nothing found, or an edit refused: the file is not
// written at all (same inode, same time).
TEST(EditINI, WritesNothingWhenNothingChanges) {
    ScratchDir dir;
    const std::string bytes = "[caf\xE9]\r\nk=1\r\n";
    const fs::path file = dir / "f.ini";
    WriteOld(file, bytes);
    const FileId before = IdOf(file);
    EXPECT_EQ(EditINI(U16(file), One(TIniEdit::Set(u"caf\u00e9", u"k", u"1"))).status, TEditStatus::Unchanged);
    EXPECT_EQ(EditINI(U16(file), One(TIniEdit::DeleteEntry(u"caf\u00e9", u"j"))).status, TEditStatus::NotFound);
    EXPECT_EQ(EditINI(U16(file), {{TIniEdit::Set(u"caf\u00e9", u"k", u"2"), TIniEdit::DeleteSection(u"x")}}).status,
              TEditStatus::NotFound);
    EXPECT_THROW(EditINI(U16(file), One(TIniEdit::Set(u"caf\u00e9", u"k", u"\u4e2d"))), EEditError);
    EXPECT_EQ(IdOf(file), before);
    EXPECT_EQ(ReadBytes(file), bytes);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
}

TEST(EditINI, AMissingFileIsCreatedOnlyWhenSomethingIsAdded) {
    ScratchDir dir;
    EXPECT_EQ(EditINI(U16(dir / "a.ini"), One(TIniEdit::DeleteSection(u"s"))).status, TEditStatus::NotFound);
    EXPECT_EQ(EditINI(U16(dir / "a.ini"), One(TIniEdit::SetExisting(u"s", u"k", u"v"))).status, TEditStatus::NotFound);
    EXPECT_FALSE(fs::exists(dir / "a.ini"));
    EXPECT_EQ(EditINI(U16(dir / "a.ini"), One(TIniEdit::Set(u"s", u"k", u"v"))).status, TEditStatus::Changed);
    EXPECT_EQ(ReadBytes(dir / "a.ini"), "[s]\r\nk=v\r\n");
    // Other characters: UTF-8 without a mark, which the load reads as UTF-8.
    EXPECT_EQ(EditINI(U16(dir / "b.ini"), One(TIniEdit::Set(u"s", u"k", u"caf\u00e9"))).status, TEditStatus::Changed);
    EXPECT_EQ(ReadBytes(dir / "b.ini"), "[s]\r\nk=caf\xC3\xA9\r\n");
    // A dangling symbolic link: the file it points to is created.
    fs::create_symlink("c.ini", dir / "link.ini");
    EXPECT_EQ(EditINI(U16(dir / "link.ini"), One(TIniEdit::Set(u"s", u"k", u"v"))).status, TEditStatus::Changed);
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(ReadBytes(dir / "c.ini"), "[s]\r\nk=v\r\n");
}

// The store's file errors, with their messages; nothing is created.
TEST(EditINI, FileErrorsNameTheFile) {
    ScratchDir dir;
    fs::create_directory(dir / "folder");
    WriteBytes(dir / "plain", "[s]\r\n");
    const std::string abs = fs::canonical(dir.path()).string();
    const auto set = One(TIniEdit::Set(u"s", u"k", u"v"));
    auto message = [&](const fs::path& p) {
        try {
            EditINI(U16(p), set);
        } catch (const EFileError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message(dir / "missing" / "x.ini"),
              "Cannot create file \"" + abs + "/missing/x.ini\". No such file or directory");
    EXPECT_EQ(message(dir / "folder"), "Cannot open file \"" + abs + "/folder\". Is a directory");
    EXPECT_EQ(message(dir / "plain" / "x.ini"), "Cannot open file \"" + abs + "/plain/x.ini\". Not a directory");
    EXPECT_EQ(ReadBytes(dir / "plain"), "[s]\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 2);
}

// Another editor holds the lock: the edit waits, then gives up with the
// lock error and leaves the file alone.
TEST(EditINI, GivesUpWhenAnotherEditorKeepsTheLock) {
    ScratchDir dir;
    const fs::path file = dir / "f.ini";
    WriteOld(file, "[s]\r\n");
    const FileId before = IdOf(file);
    platform::TFileLock held = platform::LockFile(file, 1s);
    try {
        EditINI(U16(file), One(TIniEdit::Set(u"s", u"k", u"v")), 300ms);
        ADD_FAILURE() << "no EFLockError";
    } catch (const EFLockError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot lock file \"" + fs::canonical(file).string() +
                                             "\". Another process held its lock for more than 300 ms");
    }
    EXPECT_EQ(IdOf(file), before);
}

// The editor that held the lock replaced the file meanwhile: the waiting
// edit applies to the new file, not to the old one it first found.
TEST(EditINI, AfterTheWaitEditsTheFileTheOtherEditorLeft) {
    ScratchDir dir;
    const fs::path file = dir / "f.ini";
    WriteBytes(file, "[s]\r\nold=1\r\n");
    std::optional<platform::TFileLock> held(platform::LockFile(file, 1s));
    std::thread other([&] {
        std::this_thread::sleep_for(300ms);
        platform::ReplaceFile(file, "[s]\r\nother=1\r\n");
        held.reset();
    });
    const TEditResult r = EditINI(U16(file), One(TIniEdit::Set(u"s", u"mine", u"1")), 5s);
    other.join();
    EXPECT_EQ(r.status, TEditStatus::Changed);
    EXPECT_EQ(ReadBytes(file), "[s]\r\nother=1\r\nmine=1\r\n");
}

// Twenty processes set twenty keys in one file at once: none is lost.
TEST(EditINI, ConcurrentEditsLoseNoUpdate) {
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

TEST(RewriteINI, WritesTheStoreLayoutOrNothing) {
    ScratchDir dir;
    const fs::path file = dir / "f.ini";
    WriteBytes(file, "; dropped\n[a]\nk=1\n\n;note\n[b]\n");
    EXPECT_EQ(RewriteINI(U16(file)), TEditStatus::Changed);
    EXPECT_EQ(ReadBytes(file), "[a]\r\nk=1\r\n=;note\r\n\r\n[b]\r\n\r\n");
    WriteOld(file, ReadBytes(file));
    const FileId before = IdOf(file);
    EXPECT_EQ(RewriteINI(U16(file)), TEditStatus::Unchanged);
    EXPECT_EQ(IdOf(file), before);
    // A file that holds bytes but no line is not emptied.
    WriteOld(file, "\xEF\xBB\xBF[a]\r\nk=\xC0\xAF\r\n");
    EXPECT_THROW(RewriteINI(U16(file)), EEditError);
    EXPECT_EQ(ReadBytes(file), "\xEF\xBB\xBF[a]\r\nk=\xC0\xAF\r\n");
    EXPECT_THROW(RewriteINI(U16(dir / "missing.ini")), EFOpenError);
    EXPECT_FALSE(fs::exists(dir / "missing.ini"));
}

}  // namespace
