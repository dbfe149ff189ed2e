// The platform's creation of a file that must not exist yet: it appears
// whole, never over a file that another process put there first, and
// nothing is left beside it either way.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "dizevar/errors.h"
#include "platform/platform.h"
#include "test_support.h"

using namespace dizevar;
using namespace dizevar::testing;
namespace fs = std::filesystem;

namespace {

size_t Entries(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
}

TEST(CreateFileIfMissing, CreatesOnlyWhereNoFileIs) {
    ScratchDir dir;
    const fs::path path = dir / "new.ini";
    const mode_t mask = ::umask(027);
    const bool created = platform::CreateFileIfMissing(path, "[s]\r\n");
    ::umask(mask);
    EXPECT_TRUE(created);
    EXPECT_EQ(ReadBytes(path), "[s]\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    EXPECT_FALSE(platform::CreateFileIfMissing(path, "other"));
    EXPECT_EQ(ReadBytes(path), "[s]\r\n");
    EXPECT_EQ(Entries(dir.path()), 1u);

    // Through a symbolic link that leads nowhere: the file it names.
    fs::create_symlink("target.ini", dir / "link.ini");
    EXPECT_TRUE(platform::CreateFileIfMissing(dir / "link.ini", "x"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(ReadBytes(dir / "target.ini"), "x");

    try {
        platform::CreateFileIfMissing(dir / "missing" / "x.ini", "x");
        ADD_FAILURE() << "no EFCreateError";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file \"" +
                                             (fs::absolute(dir.path()) / "missing/x.ini").string() +
                                             "\". No such file or directory");
    }
    EXPECT_EQ(Entries(dir.path()), 3u);
}

TEST(NothingAt, OnlyWhereThePathLeadsNowhere) {
    ScratchDir dir;
    WriteBytes(dir / "file", "");
    fs::create_directory(dir / "folder");
    fs::create_symlink("none", dir / "dangling");
    EXPECT_TRUE(platform::NothingAt(dir / "missing"));
    EXPECT_TRUE(platform::NothingAt(dir / "dangling"));
    EXPECT_FALSE(platform::NothingAt(dir / "file"));
    EXPECT_FALSE(platform::NothingAt(dir / "folder"));
    EXPECT_FALSE(platform::NothingAt(dir / "file" / "x"));  // a path through a file: opening it tells why
}

}  // namespace
