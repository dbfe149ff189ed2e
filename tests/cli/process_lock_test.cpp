// The edit lock between processes, on every system: another process holds
// the file's lock until the test lets it go (lock_holder), so nothing here
// depends on how long anything takes. An edit waits while the lock is held
// and proceeds once it is released; an edit whose wait runs out reports
// EFLockError and writes nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "dizevar/errors.h"
#include "dizevar/ini_editor.h"
#include "run_tool.h"
#include "test_support.h"

using namespace dizevar;
using namespace dizevar::testing;
using namespace std::chrono_literals;

namespace {

std::filesystem::path LockHolder() {
#ifdef _WIN32
    return ToolProgram().parent_path() / "lock_holder.exe";
#else
    return DIZEVAR_LOCK_HOLDER;
#endif
}

// Another process holding the lock of `file` from the constructor's return
// until Release().
class HeldLock {
public:
    HeldLock(const ScratchDir& dir, const std::filesystem::path& file) : fGo(dir / "go") {
        const std::filesystem::path held = dir / "held";
        fRun = std::async(std::launch::async, [this, file, held] {
            return RunProgram(LockHolder(), {file.string(), held.string(), fGo.string()}, file.parent_path());
        });
        // Only once the holder says so does it hold the lock.
        while (!std::filesystem::exists(held)) {
            if (fRun.wait_for(10ms) == std::future_status::ready) {
                ADD_FAILURE() << "lock_holder ended early: " << fRun.get().err;
                return;
            }
        }
    }
    ~HeldLock() {
        if (fRun.valid()) Release();
    }
    // Lets the holder go and returns how it ended.
    ToolRun Release() {
        WriteBytes(fGo, "go");
        return fRun.get();
    }

private:
    std::filesystem::path fGo;
    std::future<ToolRun> fRun;
};

TEST(ProcessLock, AnEditWaitsForTheHolderThenProceeds) {
    ScratchDir dir;
    const std::filesystem::path file = dir / "f.ini";
    WriteBytes(file, "; kept\r\n[s]\r\nk=old\r\n");
    HeldLock holder(dir, file);
    const TIniEdit edits[] = {TIniEdit::Set(u"s", u"k", u"new")};
    std::future<TEditResult> edit = std::async(std::launch::async, [&] { return EditINI(U16(file), edits, 60s); });
    // However long it is given, the edit cannot finish while the lock is held.
    EXPECT_EQ(edit.wait_for(500ms), std::future_status::timeout);
    EXPECT_EQ(ReadBytes(file), "; kept\r\n[s]\r\nk=old\r\n");
    EXPECT_EQ(holder.Release().exitCode, 0);
    EXPECT_EQ(edit.get().status, TEditStatus::Changed);
    EXPECT_EQ(ReadBytes(file), "; kept\r\n[s]\r\nk=new\r\n");
}

TEST(ProcessLock, AnEditWhoseWaitRunsOutReportsTheLockErrorAndWritesNothing) {
    ScratchDir dir;
    const std::filesystem::path file = dir / "f.ini";
    WriteBytes(file, "[s]\r\nk=old\r\n");
    HeldLock holder(dir, file);
    const TIniEdit edits[] = {TIniEdit::Set(u"s", u"k", u"new")};
    try {
        EditINI(U16(file), edits, 200ms);
        ADD_FAILURE() << "the edit went through a held lock";
    } catch (const EFLockError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot lock file \"" +
                                             Utf8(std::filesystem::absolute(file).lexically_normal()) +
                                             "\". Another process held its lock for more than 200 ms");
    }
    EXPECT_EQ(ReadBytes(file), "[s]\r\nk=old\r\n");
    EXPECT_EQ(holder.Release().exitCode, 0);
}

}  // namespace
