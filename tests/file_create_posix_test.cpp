// The platform's creation of a new file on POSIX systems: the permissions
// of a new file, and the file that a link leading nowhere names.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/platform.h"
#include "test_support.h"

using namespace dizevar;
using namespace dizevar::testing;
namespace fs = std::filesystem;

namespace {

TEST(CreateFileIfMissingPosix, GivesANewFilesModeAndFollowsALinkThatLeadsNowhere) {
    ScratchDir dir;
    const mode_t mask = ::umask(027);
    const bool created = platform::CreateFileIfMissing(dir / "new.ini", "x");
    ::umask(mask);
    EXPECT_TRUE(created);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "new.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    fs::create_symlink("target.ini", dir / "link.ini");
    EXPECT_TRUE(platform::NothingAt(dir / "link.ini"));
    EXPECT_FALSE(platform::NothingAt(dir / "new.ini" / "x"));  // a file on the way: opening it tells why
    EXPECT_TRUE(platform::CreateFileIfMissing(dir / "link.ini", "y"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(ReadBytes(dir / "target.ini"), "y");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 3);
}

}  // namespace
