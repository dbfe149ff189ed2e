// The file a store was loaded from changes on the disk before the store
// saves back to it (SaveINI with the empty path): its folder vanishes, a
// folder or a symbolic link takes its place, and so on. A save that cannot
// go through raises the create error, writes nothing anywhere and leaves
// the store as it was; one that can go through writes the file the path
// leads to and keeps every symbolic link on the way.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "dizevar/errors.h"
#include "fault_support.h"

using namespace dizevar;
using namespace dizevar::testing;
namespace fs = std::filesystem;

namespace {

const std::string kLoaded = "[s]\r\nk=old\r\n";
const std::string kSaved = "[s]\r\nk=new\r\n\r\n";

// Every name under `root`, as a path relative to it: "dir/" for a folder,
// "name -> target" for a symbolic link (not followed), the plain path for a
// file. A stray file left by a save shows here.
std::vector<std::string> Tree(const fs::path& root) {
    std::vector<std::string> out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        std::string rel = it->path().lexically_relative(root).string();
        if (it->is_symlink())
            out.push_back(rel + " -> " + fs::read_symlink(it->path()).string());
        else if (it->is_directory())
            out.push_back(rel + "/");
        else
            out.push_back(rel);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The bytes of every regular file under `root`, by relative path.
std::map<std::string, std::string> Contents(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_symlink() && entry.is_regular_file())
            out[entry.path().lexically_relative(root).string()] = ReadBytes(entry.path());
    return out;
}

struct ChangeCase {
    const char* what;
    std::function<void(const fs::path& dir)> change;  // run between load and save
    std::string reason;                               // the create error's reason; empty: the save succeeds
    std::vector<std::string> tree;                    // what is under the folder after the save
    std::string savedAt;                              // the file that receives the bytes, when the save succeeds
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.what; }

class TargetChanged : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(TargetChanged, SavesWhereThePathLeadsOrWritesNothing) {
    const ChangeCase& c = GetParam();
    ScratchDir dir;
    fs::create_directories(dir / "sub");
    fs::create_directories(dir / "elsewhere");
    WriteBytes(dir / "sub/app.ini", kLoaded);
    WriteBytes(dir / "elsewhere/real.ini", "real");

    TZemDIZEvar store(nullptr);
    const std::u16string loadedPath = U16(dir / "sub/app.ini");
    store.LoadINI(loadedPath);
    store.WriteString(u"s", u"k", u"new");
    const std::string before = Dump(store);

    c.change(dir.path());
    std::map<std::string, std::string> contents = Contents(dir.path());
    if (c.reason.empty()) {
        store.SaveINI(u"");
        contents[c.savedAt] = kSaved;
    } else {
        try {
            store.SaveINI(u"");
            ADD_FAILURE() << "the save went through";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot create file \"" + (dir / "sub/app.ini").string() + "\". " + c.reason);
        }
    }
    EXPECT_EQ(Tree(dir.path()), c.tree);
    EXPECT_EQ(Contents(dir.path()), contents);
    EXPECT_EQ(Dump(store), before);
    EXPECT_EQ(store.FilePath(), loadedPath);
}

void Remove(const fs::path& p) { fs::remove_all(p); }

INSTANTIATE_TEST_SUITE_P(
    Fault, TargetChanged,
    ::testing::Values(ChangeCase{"the folder vanished",
                                 [](const fs::path& d) { Remove(d / "sub"); },
                                 "No such file or directory",
                                 {"elsewhere/", "elsewhere/real.ini"},
                                 ""},
                      ChangeCase{"a folder took the file's place",
                                 [](const fs::path& d) {
                                     Remove(d / "sub/app.ini");
                                     fs::create_directory(d / "sub/app.ini");
                                 },
                                 "Is a directory",
                                 {"elsewhere/", "elsewhere/real.ini", "sub/", "sub/app.ini/"},
                                 ""},
                      ChangeCase{"a regular file took the folder's place",
                                 [](const fs::path& d) {
                                     Remove(d / "sub");
                                     WriteBytes(d / "sub", "plain");
                                 },
                                 "Not a directory",
                                 {"elsewhere/", "elsewhere/real.ini", "sub"},
                                 ""},
                      ChangeCase{"the file became a link into a missing folder",
                                 [](const fs::path& d) {
                                     Remove(d / "sub/app.ini");
                                     fs::create_symlink("gone/x.ini", d / "sub/app.ini");
                                 },
                                 "No such file or directory",
                                 {"elsewhere/", "elsewhere/real.ini", "sub/", "sub/app.ini -> gone/x.ini"},
                                 ""},
                      ChangeCase{"the file became a link to a folder",
                                 [](const fs::path& d) {
                                     Remove(d / "sub/app.ini");
                                     fs::create_symlink("../elsewhere", d / "sub/app.ini");
                                 },
                                 "Is a directory",
                                 {"elsewhere/", "elsewhere/real.ini", "sub/", "sub/app.ini -> ../elsewhere"},
                                 ""},
                      ChangeCase{"the file became a loop of links",
                                 [](const fs::path& d) {
                                     Remove(d / "sub/app.ini");
                                     fs::create_symlink("loop.ini", d / "sub/app.ini");
                                     fs::create_symlink("app.ini", d / "sub/loop.ini");
                                 },
                                 "Too many levels of symbolic links",
                                 {"elsewhere/", "elsewhere/real.ini", "sub/", "sub/app.ini -> loop.ini",
                                  "sub/loop.ini -> app.ini"},
                                 ""},
                      ChangeCase{"the file was deleted",
                                 [](const fs::path& d) { Remove(d / "sub/app.ini"); },
                                 "",
                                 {"elsewhere/", "elsewhere/real.ini", "sub/", "sub/app.ini"},
                                 "sub/app.ini"},
                      ChangeCase{"the file became a link to a file in another folder",
                                 [](const fs::path& d) {
                                     Remove(d / "sub/app.ini");
                                     fs::create_symlink("../elsewhere/real.ini", d / "sub/app.ini");
                                 },
                                 "",
                                 {"elsewhere/", "elsewhere/real.ini", "sub/", "sub/app.ini -> ../elsewhere/real.ini"},
                                 "elsewhere/real.ini"},
                      ChangeCase{"the file became a chain of two links",
                                 [](const fs::path& d) {
                                     Remove(d / "sub/app.ini");
                                     fs::create_symlink("hop.ini", d / "sub/app.ini");
                                     fs::create_symlink("../elsewhere/real.ini", d / "sub/hop.ini");
                                 },
                                 "",
                                 {"elsewhere/", "elsewhere/real.ini", "sub/", "sub/app.ini -> hop.ini",
                                  "sub/hop.ini -> ../elsewhere/real.ini"},
                                 "elsewhere/real.ini"},
                      ChangeCase{"the file became a dangling link into an existing folder",
                                 [](const fs::path& d) {
                                     Remove(d / "sub/app.ini");
                                     fs::create_symlink("../elsewhere/new.ini", d / "sub/app.ini");
                                 },
                                 "",
                                 {"elsewhere/", "elsewhere/new.ini", "elsewhere/real.ini", "sub/",
                                  "sub/app.ini -> ../elsewhere/new.ini"},
                                 "elsewhere/new.ini"}));

// A link given by its absolute path stays a link too; the file it names is
// replaced, not the link.
TEST(TargetChangedToALink, AnAbsoluteLinkSurvivesRepeatedSaves) {
    ScratchDir dir;
    WriteBytes(dir / "real.ini", kLoaded);
    fs::create_symlink(dir / "real.ini", dir / "link.ini");
    TZemDIZEvar store(nullptr);
    store.LoadINI(U16(dir / "link.ini"));
    store.WriteString(u"s", u"k", u"new");
    for (int round = 0; round < 3; ++round) store.SaveINI(u"");
    EXPECT_EQ(Tree(dir.path()), (std::vector<std::string>{"link.ini -> " + (dir / "real.ini").string(), "real.ini"}));
    EXPECT_EQ(ReadBytes(dir / "real.ini"), kSaved);
}

// The file system became read-only after the load: root may write any file
// whatever its mode bits, but not there. The create error, nothing written.
TEST(TargetChangedToReadOnly, ARemountedFileSystemRaisesTheCreateError) {
    ScratchDir dir;
    const fs::path mnt = dir / "mnt";
    TmpfsMount tmpfs(mnt, "size=1m");
    if (!tmpfs.failure().empty()) GTEST_SKIP() << tmpfs.failure();
    WriteBytes(mnt / "app.ini", kLoaded);
    TZemDIZEvar store(nullptr);
    store.LoadINI(U16(mnt / "app.ini"));
    store.WriteString(u"s", u"k", u"new");
    ASSERT_EQ(::mount("tmpfs", mnt.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m"), 0) << std::strerror(errno);
    try {
        store.SaveINI(u"");
        ADD_FAILURE() << "the save went through";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + (mnt / "app.ini").string() + "\". Read-only file system");
    }
    EXPECT_EQ(ReadBytes(mnt / "app.ini"), kLoaded);
    EXPECT_EQ(Listing(mnt), std::vector<std::string>{"app.ini"});
    EXPECT_EQ(store.ReadString(u"s", u"k"), u"new");
}

}  // namespace
