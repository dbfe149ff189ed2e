// The platform's creation of a file that must not exist yet: it appears
// whole, never over a file that another process put there first, and
// nothing is left beside it either way; and its test for a path that leads
// nowhere.
#include <gtest/gtest.h>

#include "dizevar/errors.h"
#include "platform/platform.h"
#include "system_reasons.h"
#include "test_support.h"

using namespace dizevar;
using namespace dizevar::testing;
namespace fs = std::filesystem;

namespace {

TEST(CreateFileIfMissing, CreatesOnlyWhereNoFileIs) {
    ScratchDir dir;
    const fs::path path = dir / "new.ini";
    EXPECT_TRUE(platform::CreateFileIfMissing(path, "[s]\r\n"));
    EXPECT_EQ(ReadBytes(path), "[s]\r\n");
    EXPECT_FALSE(platform::CreateFileIfMissing(path, "other"));
    EXPECT_EQ(ReadBytes(path), "[s]\r\n");
    try {
        platform::CreateFileIfMissing(dir / "missing" / "x.ini", "x");
        ADD_FAILURE() << "no EFCreateError";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + Utf8(dir / "missing" / "x.ini") + "\". " + NoSuchFolder());
    }
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(NothingAt, OnlyWhereThePathLeadsNowhere) {
    ScratchDir dir;
    WriteBytes(dir / "file", "");
    fs::create_directory(dir / "folder");
    EXPECT_TRUE(platform::NothingAt(dir / "missing"));
    EXPECT_TRUE(platform::NothingAt(dir / "missing" / "x"));
    EXPECT_FALSE(platform::NothingAt(dir / "file"));
    EXPECT_FALSE(platform::NothingAt(dir / "folder"));
}

}  // namespace
