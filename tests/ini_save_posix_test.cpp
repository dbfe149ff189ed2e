// Saving on POSIX systems: symbolic links and permission bits are kept, and
// a save that fails part-way (a file size limit) leaves the old file whole.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dizevar/errors.h"
#include "test_support.h"

using namespace dizevar;
using namespace dizevar::testing;

namespace {

TEST(SaveINI, KeepsASymbolicLinkAndThePermissionBits) {
    ScratchDir dir;
    WriteBytes(dir / "real.ini", "old");
    ::chmod((dir / "real.ini").c_str(), 0640);
    std::filesystem::create_symlink("real.ini", dir / "link.ini");
    std::filesystem::create_symlink("new.ini", dir / "dangling.ini");
    TZemDIZEvar store(nullptr);
    store.WriteString(u"s", u"k", u"v");
    store.SaveINI(U16(dir / "link.ini"));
    store.SaveINI(U16(dir / "dangling.ini"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "dangling.ini"));
    EXPECT_EQ(ReadBytes(dir / "real.ini"), "[s]\r\nk=v\r\n\r\n");
    EXPECT_EQ(ReadBytes(dir / "new.ini"), "[s]\r\nk=v\r\n\r\n");
    struct stat st {};
    ::stat((dir / "real.ini").c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(EntriesIn(dir.path()), 4u);
}

// A disk that fills during the save (a file size limit in a child process)
// raises the write error and leaves the old file byte for byte, with no
// stray file beside it.
TEST(SaveINI, AFullDiskLeavesTheOldFileWhole) {
    ScratchDir dir;
    const std::string old = "[old]\r\nkeep=this\r\n\r\n";
    WriteBytes(dir / "target.ini", old);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        TZemDIZEvar store(nullptr);
        store.WriteString(u"big", u"k", std::u16string(100000, u'x'));
        try {
            store.SaveINI(U16(dir / "target.ini"));
        } catch (const EWriteError& e) {
            const std::string expected = "Cannot write file \"" + (dir / "target.ini").string() + "\". File too large";
            _exit(e.what() == expected ? 0 : 3);
        } catch (...) {
            _exit(2);
        }
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no error, 2: another error, 3: another message";
    EXPECT_EQ(ReadBytes(dir / "target.ini"), old);
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

}  // namespace
