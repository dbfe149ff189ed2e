// A save that the disk stops part-way: a file size limit at any point of
// the write, a memory file system that is really full, one without room for
// a new file, and a flush that fails after every write went through. Each
// raises its error, leaves the old file byte for byte and leaves no stray
// file beside it (nor, behind a symbolic link, beside the file it names).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

#include "dizevar/errors.h"
#include "fault_support.h"

using namespace dizevar;
using namespace dizevar::testing;
namespace fs = std::filesystem;

namespace {

const std::string kOld = "[old]\r\nkeep=" + std::string(20000, 'o') + "\r\n\r\n";
constexpr size_t kValueSize = 10000;
// The bytes a store of one entry with a value of kValueSize 'n' saves to.
const size_t kNewSize = std::string("[new]\r\nk=\r\n\r\n").size() + kValueSize;

// Saves a store of kNewSize bytes to `target` in a child whose files may
// not grow beyond `limit` bytes; the child reports what the save raised.
ChildResult SaveUnderLimit(const fs::path& target, rlim_t limit) {
    return RunInChild([&](int fd) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit r{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &r) != 0) return 2;
        TZemDIZEvar store(nullptr);
        store.WriteString(u"new", u"k", std::u16string(kValueSize, u'n'));
        try {
            store.SaveINI(U16(target));
        } catch (const EFileError& e) {
            Report(fd, std::string(typeid(e) == typeid(EWriteError) ? "EWriteError: " : "other error: ") + e.what());
        }
        return 0;
    });
}

struct LimitCase {
    const char* what;
    rlim_t limit;
    bool throughLink;  // the path names a link to a file in another folder
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.what; }

class SizeLimit : public ::testing::TestWithParam<LimitCase> {};

// The limit stops the write at its first byte, at its second, at a page
// boundary, one byte short of the end: always the write error, the old file
// whole, the folders as they were.
TEST_P(SizeLimit, StopsTheSaveAnywhereWithoutHarm) {
    const LimitCase& c = GetParam();
    ScratchDir dir;
    fs::create_directory(dir / "a");
    fs::create_directory(dir / "b");
    const fs::path real = c.throughLink ? dir / "b/real.ini" : dir / "a/target.ini";
    WriteBytes(real, kOld);
    if (c.throughLink) fs::create_symlink("../b/real.ini", dir / "a/target.ini");
    const auto listA = Listing(dir / "a"), listB = Listing(dir / "b");

    ChildResult r = SaveUnderLimit(dir / "a/target.ini", c.limit);
    ASSERT_TRUE(r.ExitedWith(0)) << r.report;
    EXPECT_EQ(r.report, "EWriteError: Cannot write file \"" + (dir / "a/target.ini").string() + "\". File too large");
    EXPECT_TRUE(ReadBytes(real) == kOld) << "the old file changed";
    EXPECT_EQ(Listing(dir / "a"), listA);
    EXPECT_EQ(Listing(dir / "b"), listB);
    EXPECT_EQ(fs::is_symlink(dir / "a/target.ini"), c.throughLink);
}

INSTANTIATE_TEST_SUITE_P(Fault, SizeLimit,
                         ::testing::Values(LimitCase{"no byte", 0, false}, LimitCase{"one byte", 1, false},
                                           LimitCase{"one page", 4096, false},
                                           LimitCase{"one byte short", kNewSize - 1, false},
                                           LimitCase{"no byte, through a link", 0, true},
                                           LimitCase{"one byte short, through a link", kNewSize - 1, true}));

// A limit of exactly the new file's size lets the save through: the limit
// cases above fail because of the limit, not for some other reason.
TEST(SizeLimitBoundary, ExactlyTheNewSizeIsEnough) {
    ScratchDir dir;
    WriteBytes(dir / "target.ini", kOld);
    ChildResult r = SaveUnderLimit(dir / "target.ini", kNewSize);
    ASSERT_TRUE(r.ExitedWith(0));
    EXPECT_EQ(r.report, "");
    EXPECT_EQ(ReadBytes(dir / "target.ini").size(), kNewSize);
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"target.ini"});
}

uint64_t FreeBlocks(const fs::path& p) {
    struct statvfs st {};
    ::statvfs(p.c_str(), &st);
    return st.f_bfree;
}

// A memory file system of 64 KiB really runs out of space during the save.
// Its free space afterwards is what it was before: the new file is gone,
// not merely unnamed and held open.
TEST(FullDisk, ARealFullFileSystemLeavesTheOldFileAndItsSpace) {
    ScratchDir dir;
    const fs::path mnt = dir / "mnt";
    TmpfsMount tmpfs(mnt, "size=64k");
    if (!tmpfs.failure().empty()) GTEST_SKIP() << tmpfs.failure();
    WriteBytes(mnt / "target.ini", "[old]\r\nkeep=this\r\n\r\n");
    const uint64_t freeBefore = FreeBlocks(mnt);

    TZemDIZEvar store(nullptr);
    store.WriteString(u"new", u"k", std::u16string(200000, u'n'));
    try {
        store.SaveINI(U16(mnt / "target.ini"));
        ADD_FAILURE() << "the save went through";
    } catch (const EWriteError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot write file \"" + (mnt / "target.ini").string() + "\". No space left on device");
    }
    EXPECT_TRUE(ReadBytes(mnt / "target.ini") == "[old]\r\nkeep=this\r\n\r\n") << "the old file changed";
    EXPECT_EQ(Listing(mnt), std::vector<std::string>{"target.ini"});
    EXPECT_EQ(FreeBlocks(mnt), freeBefore);
}

// A file system without a free inode cannot take the new file at all: the
// create error, and nothing written.
TEST(FullDisk, NoRoomForANewFileRaisesTheCreateError) {
    ScratchDir dir;
    const fs::path mnt = dir / "mnt";
    TmpfsMount tmpfs(mnt, "size=1m,nr_inodes=8");
    if (!tmpfs.failure().empty()) GTEST_SKIP() << tmpfs.failure();
    WriteBytes(mnt / "target.ini", "[old]\r\n");
    int filler = 0;
    for (;; ++filler) {
        int fd = ::open((mnt / ("fill" + std::to_string(filler))).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0) break;
        ::close(fd);
    }
    ASSERT_EQ(errno, ENOSPC);
    const auto before = Listing(mnt);

    TZemDIZEvar store(nullptr);
    store.WriteString(u"new", u"k", u"v");
    try {
        store.SaveINI(U16(mnt / "target.ini"));
        ADD_FAILURE() << "the save went through";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + (mnt / "target.ini").string() + "\". No space left on device");
    }
    EXPECT_EQ(ReadBytes(mnt / "target.ini"), "[old]\r\n");
    EXPECT_EQ(Listing(mnt), before);
}

// A failing flush, made by the kernel itself: an ext2 file system in an
// image file whose own file system (a small tmpfs) is full. A write lands
// in the page cache and succeeds; the flush then has to put the blocks into
// the image, which has no room for them, and fsync fails.
class FailingFlush : public ::testing::Test {
protected:
    void SetUp() override {
        if (!back_.failure().empty()) GTEST_SKIP() << back_.failure();
        if (std::system("command -v mkfs.ext2 >/dev/null 2>&1") != 0) GTEST_SKIP() << "mkfs.ext2 is missing";
        image_ = dir_ / "back/disk.img";
        mnt_ = dir_ / "mnt";
        fs::create_directory(mnt_);
        ASSERT_EQ(std::system(("truncate -s 16M '" + image_.string() + "' && mkfs.ext2 -q -F '" + image_.string() +
                               "' >/dev/null 2>&1")
                                  .c_str()),
                  0);
        if (!Mount()) GTEST_SKIP() << "cannot mount an image file through a loop device";
    }
    void TearDown() override {
        if (mounted_) ::umount2(mnt_.c_str(), MNT_DETACH);
    }

    bool Mount() {
        mounted_ =
            std::system(("mount -o loop '" + image_.string() + "' '" + mnt_.string() + "' 2>/dev/null").c_str()) == 0;
        return mounted_;
    }
    void Unmount() {
        ASSERT_EQ(::umount(mnt_.c_str()), 0) << std::strerror(errno);
        mounted_ = false;
    }
    // Fills the image's own file system, so that no hole in the image can
    // be filled any more.
    void FillBacking() {
        int fd = ::open((dir_ / "back/fill").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        std::string block(65536, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }

    ScratchDir dir_;
    TmpfsMount back_{dir_ / "back", "size=8m"};
    fs::path image_, mnt_;
    bool mounted_ = false;
};

TEST_F(FailingFlush, LeavesTheOldFileOnTheDiskAndNoStrayFile) {
    const std::string old = "[old]\r\nkeep=this\r\n\r\n";
    WriteBytes(mnt_ / "target.ini", old);
    ::sync();
    FillBacking();

    // The setup does what it claims: a plain write goes through, its flush fails.
    {
        int fd = ::open((mnt_ / "probe").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        std::string bytes(200000, 'p');
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ASSERT_NE(::fsync(fd), 0);
        ::close(fd);
        ::unlink((mnt_ / "probe").c_str());
    }

    TZemDIZEvar store(nullptr);
    store.WriteString(u"new", u"k", std::u16string(200000, u'n'));
    try {
        store.SaveINI(U16(mnt_ / "target.ini"));
        ADD_FAILURE() << "the save went through";
    } catch (const EWriteError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot write file \"" + (mnt_ / "target.ini").string() + "\". No space left on device");
    }
    EXPECT_TRUE(ReadBytes(mnt_ / "target.ini") == old) << "the old file changed";
    EXPECT_EQ(Listing(mnt_), (std::vector<std::string>{"lost+found", "target.ini"}));

    // And on the disk itself, once mounted afresh.
    fs::remove(dir_ / "back/fill");
    Unmount();
    ASSERT_TRUE(Mount());
    EXPECT_TRUE(ReadBytes(mnt_ / "target.ini") == old) << "the old file changed";
    EXPECT_EQ(Listing(mnt_), (std::vector<std::string>{"lost+found", "target.ini"}));
}

}  // namespace
