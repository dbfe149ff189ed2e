// Edits of files on the disk: what is written and what is not, a missing
// file, the file errors, the lock that makes a second editor wait, and the
// rewrite in the store's own layout. (Links, modes, inodes and forked
// editors: ini_edit_file_posix_test.cpp.)
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "dizevar/errors.h"
#include "dizevar/ini_editor.h"
#include "platform/platform.h"
#include "system_reasons.h"
#include "test_support.h"

using namespace dizevar;
using namespace dizevar::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// A file last changed long ago, so that any write shows in its time.
void WriteOld(const fs::path& p, const std::string& bytes) {
    WriteBytes(p, bytes);
    fs::last_write_time(p, fs::last_write_time(p) - std::chrono::hours(24 * 365));
}

std::vector<TIniEdit> One(TIniEdit e) { return {std::move(e)}; }

TEST(EditINI, WritesTheEditedFileAndNothingBesideIt) {
    ScratchDir dir;
    WriteBytes(dir / "f.ini", "; kept\n[a]\nk=1\n");
    EXPECT_EQ(EditINI(U16(dir / "f.ini"), One(TIniEdit::Set(u"a", u"k", u"2"))).status, TEditStatus::Changed);
    EXPECT_EQ(ReadBytes(dir / "f.ini"), "; kept\n[a]\nk=2\n");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// Nothing to change, nothing found, or an edit refused: the file is not
// written at all.
TEST(EditINI, WritesNothingWhenNothingChanges) {
    ScratchDir dir;
    const std::string bytes = "[caf\xE9]\r\nk=1\r\n";
    const fs::path file = dir / "f.ini";
    WriteOld(file, bytes);
    const auto before = fs::last_write_time(file);
    EXPECT_EQ(EditINI(U16(file), One(TIniEdit::Set(u"caf\u00e9", u"k", u"1"))).status, TEditStatus::Unchanged);
    EXPECT_EQ(EditINI(U16(file), One(TIniEdit::DeleteEntry(u"caf\u00e9", u"j"))).status, TEditStatus::NotFound);
    EXPECT_EQ(EditINI(U16(file), {{TIniEdit::Set(u"caf\u00e9", u"k", u"2"), TIniEdit::DeleteSection(u"x")}}).status,
              TEditStatus::NotFound);
    EXPECT_THROW(EditINI(U16(file), One(TIniEdit::Set(u"caf\u00e9", u"k", u"\u4e2d"))), EEditError);
    EXPECT_EQ(fs::last_write_time(file), before);
    EXPECT_EQ(ReadBytes(file), bytes);
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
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
    EXPECT_EQ(EntriesIn(dir.path()), 2u);
}

// The store's file errors, with their messages; nothing is created.
TEST(EditINI, FileErrorsNameTheFile) {
    ScratchDir dir;
    fs::create_directory(dir / "folder");
    WriteBytes(dir / "plain", "[s]\r\n");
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
              "Cannot create file \"" + Utf8(dir / "missing" / "x.ini") + "\". " + NoSuchFolder());
    EXPECT_EQ(message(dir / "folder"), "Cannot open file \"" + Utf8(dir / "folder") + "\". " + IsAFolder());
#ifdef _WIN32  // Windows tells a file on the way from a missing folder only once it tries to create one
    EXPECT_EQ(message(dir / "plain" / "x.ini"),
              "Cannot create file \"" + Utf8(dir / "plain" / "x.ini") + "\". " + UnderAFile());
#else
    EXPECT_EQ(message(dir / "plain" / "x.ini"),
              "Cannot open file \"" + Utf8(dir / "plain" / "x.ini") + "\". " + UnderAFile());
#endif
    EXPECT_EQ(ReadBytes(dir / "plain"), "[s]\r\n");
    EXPECT_EQ(EntriesIn(dir.path()), 2u);
}

// Another editor holds the lock: the edit waits, then gives up with the
// lock error and leaves the file alone.
TEST(EditINI, GivesUpWhenAnotherEditorKeepsTheLock) {
    ScratchDir dir;
    const fs::path file = dir / "f.ini";
    WriteOld(file, "[s]\r\n");
    const auto before = fs::last_write_time(file);
    platform::TFileLock held = platform::LockFile(file, 1s);
    try {
        EditINI(U16(file), One(TIniEdit::Set(u"s", u"k", u"v")), 300ms);
        ADD_FAILURE() << "no EFLockError";
    } catch (const EFLockError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot lock file \"" + Utf8(file) + "\". Another process held its lock for more than 300 ms");
    }
    EXPECT_EQ(fs::last_write_time(file), before);
    EXPECT_EQ(ReadBytes(file), "[s]\r\n");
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

TEST(RewriteINI, WritesTheStoreLayoutOrNothing) {
    ScratchDir dir;
    const fs::path file = dir / "f.ini";
    WriteBytes(file, "; dropped\n[a]\nk=1\n\n;note\n[b]\n");
    EXPECT_EQ(RewriteINI(U16(file)), TEditStatus::Changed);
    EXPECT_EQ(ReadBytes(file), "[a]\r\nk=1\r\n=;note\r\n\r\n[b]\r\n\r\n");
    WriteOld(file, ReadBytes(file));
    const auto before = fs::last_write_time(file);
    EXPECT_EQ(RewriteINI(U16(file)), TEditStatus::Unchanged);
    EXPECT_EQ(fs::last_write_time(file), before);
    // A file that holds bytes but no line is not emptied.
    WriteOld(file, "\xEF\xBB\xBF[a]\r\nk=\xC0\xAF\r\n");
    EXPECT_THROW(RewriteINI(U16(file)), EEditError);
    EXPECT_EQ(ReadBytes(file), "\xEF\xBB\xBF[a]\r\nk=\xC0\xAF\r\n");
    EXPECT_THROW(RewriteINI(U16(dir / "missing.ini")), EFOpenError);
    EXPECT_FALSE(fs::exists(dir / "missing.ini"));
}

}  // namespace
