// What set does to each kind of thing a path can name: a regular file is
// edited and keeps its owner, group, mode, ACL and attributes; links stay
// and lead to the edited file; anything that is not a regular file is
// refused at once and left as it was; a link planted by another user in a
// sticky world-writable folder is not followed. Each case checks what
// stands at the paths afterwards and what the tool said. Some cases run the
// tool as another user, which needs root to set up.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "run_tool.h"
#include "test_support.h"

using namespace dizevar::testing;
namespace fs = std::filesystem;

namespace {

// Ids nobody on a test machine uses: the owner of a shared file, a member
// of its group who edits it, the group, and that member's own group.
constexpr uid_t kAlice = 47101;
constexpr uid_t kBob = 47102;
constexpr gid_t kStaff = 47100;
constexpr gid_t kBobs = 47103;

struct Who {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};

// Runs the tool with `args` in `cwd`, as `who` when given; killed after 10
// seconds, so that a tool that blocks shows as exit 128 + 9.
ToolRun RunToolAs(const std::vector<std::string>& args, const fs::path& cwd, const std::optional<Who>& who) {
    ScratchDir capture;
    const fs::path outPath = capture / "out", errPath = capture / "err";
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = ::open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(120);
        if (who && (::setgroups(who->groups.size(), who->groups.data()) != 0 || ::setgid(who->gid) != 0 ||
                    ::setuid(who->uid) != 0))
            ::_exit(121);
        if (::chdir(cwd.c_str()) != 0) ::_exit(122);
        std::vector<std::string> all{ToolProgram().string()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(123);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ToolRun run;
    run.out = ReadBytes(outPath);
    run.err = ReadBytes(errPath);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

std::string Octal(unsigned mode) {
    char text[16];
    std::snprintf(text, sizeof text, "%04o", mode);
    return text;
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The extended attributes of `p` (not followed), "name=hex" sorted, ";"
// between them.
std::string Attributes(const fs::path& p) {
    char names[4096];
    const ssize_t n = ::llistxattr(p.c_str(), names, sizeof names);
    if (n <= 0) return "";
    std::vector<std::string> list;
    for (const char* name = names; name < names + n; name += std::strlen(name) + 1) {
        char value[1024];
        const ssize_t v = ::lgetxattr(p.c_str(), name, value, sizeof value);
        list.push_back(std::string(name) + "=" + (v < 0 ? "?" : Hex(std::string(value, static_cast<size_t>(v)))));
    }
    std::sort(list.begin(), list.end());
    std::string out;
    for (const std::string& item : list) out += (out.empty() ? "" : ";") + item;
    return out;
}

// What stands at `p`, not followed: "link -> TARGET", or the kind, owner,
// group, mode and link count, then for a regular file its bytes and its
// attributes.
std::string Describe(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return "nothing";
    if (S_ISLNK(st.st_mode)) return "link -> " + fs::read_symlink(p).string();
    const char* kind = S_ISREG(st.st_mode)    ? "file"
                       : S_ISFIFO(st.st_mode) ? "fifo"
                       : S_ISCHR(st.st_mode)  ? "chardev"
                       : S_ISSOCK(st.st_mode) ? "socket"
                       : S_ISDIR(st.st_mode)  ? "dir"
                                              : "other";
    std::string out = std::string(kind) + " " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " " +
                      Octal(st.st_mode & 07777) + " links=" + std::to_string(st.st_nlink);
    if (S_ISREG(st.st_mode)) out += " \"" + ReadBytes(p) + "\"";
    const std::string attributes = Attributes(p);
    if (!attributes.empty()) out += " {" + attributes + "}";
    return out;
}

// A regular file with `bytes`, owner, group and mode.
void MakeFile(const fs::path& p, const std::string& bytes, uid_t uid, gid_t gid, mode_t mode) {
    WriteBytes(p, bytes);
    if (::chown(p.c_str(), uid, gid) != 0 || ::chmod(p.c_str(), mode) != 0)
        throw std::runtime_error("cannot set the owner or mode of " + p.string() + ": " + std::strerror(errno));
}

// An ACL as the system.posix_acl_access attribute holds it: the owner rw,
// one more user (uid 47199) rw, the group r, the mask rw, others nothing.
std::string AclWithOneMoreUser() {
    std::string acl;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) acl += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto entry = [&](uint16_t tag, uint16_t perm, uint32_t id) {
        acl += static_cast<char>(tag & 0xFF);
        acl += static_cast<char>(tag >> 8);
        acl += static_cast<char>(perm & 0xFF);
        acl += static_cast<char>(perm >> 8);
        put32(id);
    };
    put32(2);  // the version
    entry(0x01, 6, 0xFFFFFFFF);
    entry(0x02, 6, 47199);
    entry(0x04, 4, 0xFFFFFFFF);
    entry(0x10, 6, 0xFFFFFFFF);
    entry(0x20, 0, 0xFFFFFFFF);
    return acl;
}

const std::string kOld = "[s]\nk=old\n";
const std::string kNew = "[s]\nk=new\n";

struct KindCase {
    const char* name;
    // Makes what the path names in `dir`; returns why the case cannot run
    // here, or the empty text.
    std::function<std::string(const fs::path& dir)> setup;
    std::string path;  // the FILE given to set, in `dir`
    std::optional<Who> who;
    int exitCode;
    std::string err;  // what the tool said, with DIR for the folder
    // What stands at each path afterwards, as Describe gives it.
    std::vector<std::pair<std::string, std::string>> after;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class EditTargetKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(EditTargetKinds, LeavesTheRightThingAtThePath) {
    const KindCase& c = GetParam();
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files other owners";
    ScratchDir scratch;
    const fs::path dir = scratch / "d";
    fs::create_directory(dir);
    // Group members may make files in the folder.
    ASSERT_EQ(::chown(dir.c_str(), 0, kStaff), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0775), 0);
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
    const std::string skip = c.setup(dir);
    if (!skip.empty()) GTEST_SKIP() << skip;

    const ToolRun run = RunToolAs({"set", c.path, "s", "k", "new"}, dir, c.who);
    // Every message of the tool is its own: "dizevar: " first.
    std::string err = c.err.empty() ? c.err : "dizevar: " + c.err;
    for (size_t at; (at = err.find("DIR")) != std::string::npos;) err.replace(at, 3, dir.string());
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.exitCode, c.exitCode);
    for (const auto& [path, expected] : c.after) EXPECT_EQ(Describe(dir / path), expected) << path;
    // Nothing else was left in the folder.
    std::vector<std::string> expectedNames, names;
    for (const auto& [path, expected] : c.after)
        if (path.find('/') == std::string::npos && expected != "nothing") expectedNames.push_back(path);
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(expectedNames.begin(), expectedNames.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expectedNames);
}

std::string SetAttribute(const fs::path& p, const char* name, const std::string& value) {
    if (::lsetxattr(p.c_str(), name, value.data(), value.size(), 0) == 0) return "";
    return std::string("the file system here cannot keep the attribute ") + name + ": " + std::strerror(errno);
}

const std::string kEdited = "file 0:0 0644 links=1 \"" + kNew + "\"";

INSTANTIATE_TEST_SUITE_P(
    Posix, EditTargetKinds,
    ::testing::Values(
        KindCase{"RegularFile",
                 [](const fs::path& d) {
                     MakeFile(d / "app.ini", kOld, kAlice, kStaff, 0640);
                     return "";
                 },
                 "app.ini",
                 std::nullopt,
                 0,
                 "",
                 {{"app.ini", "file 47101:47100 0640 links=1 \"" + kNew + "\""}}},
        KindCase{"Link",
                 [](const fs::path& d) {
                     MakeFile(d / "real.ini", kOld, 0, 0, 0644);
                     fs::create_symlink("real.ini", d / "app.ini");
                     return "";
                 },
                 "app.ini",
                 std::nullopt,
                 0,
                 "",
                 {{"app.ini", "link -> real.ini"}, {"real.ini", kEdited}}},
        KindCase{"DanglingLink",
                 [](const fs::path& d) {
                     fs::create_symlink("real.ini", d / "app.ini");
                     return "";
                 },
                 "app.ini",
                 std::nullopt,
                 0,
                 "",
                 {{"app.ini", "link -> real.ini"}, {"real.ini", "file 0:0 0644 links=1 \"[s]\r\nk=new\r\n\""}}},
        KindCase{"LinkChain",
                 [](const fs::path& d) {
                     fs::create_directory(d / "sub");
                     MakeFile(d / "sub/real.ini", kOld, 0, 0, 0644);
                     fs::create_symlink("hop.ini", d / "app.ini");
                     fs::create_symlink("sub/real.ini", d / "hop.ini");
                     return "";
                 },
                 "app.ini",
                 std::nullopt,
                 0,
                 "",
                 {{"app.ini", "link -> hop.ini"}, {"hop.ini", "link -> sub/real.ini"}, {"sub", "dir 0:0 0755 links=2"},
                  {"sub/real.ini", kEdited}}},
        KindCase{"Fifo",
                 [](const fs::path& d) {
                     ::mkfifo((d / "app.ini").c_str(), 0644);
                     return "";
                 },
                 "app.ini",
                 std::nullopt,
                 2,
                 "Cannot open file \"DIR/app.ini\". Is a FIFO, not a regular file\n",
                 {{"app.ini", "fifo 0:0 0644 links=1"}}},
        KindCase{"CharacterDeviceThroughALink",
                 [](const fs::path& d) -> std::string {
                     // A null device of the test's own, so that a fault
                     // cannot replace the system's.
                     if (::mknod((d / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                         return std::string("cannot make a device node here: ") + std::strerror(errno);
                     ::chmod((d / "null").c_str(), 0666);
                     fs::create_symlink("null", d / "app.ini");
                     return "";
                 },
                 "app.ini",
                 std::nullopt,
                 2,
                 "Cannot open file \"DIR/app.ini\". Is a character device, not a regular file\n",
                 {{"app.ini", "link -> null"}, {"null", "chardev 0:0 0666 links=1"}}},
        KindCase{"Socket",
                 [](const fs::path& d) -> std::string {
                     const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
                     sockaddr_un address{};
                     address.sun_family = AF_UNIX;
                     const std::string path = (d / "app.ini").string();
                     if (path.size() >= sizeof address.sun_path) return "the scratch path is too long for a socket";
                     std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
                     const int bound = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
                     ::close(s);
                     if (bound != 0) return std::string("cannot make a socket: ") + std::strerror(errno);
                     ::chmod(path.c_str(), 0755);
                     return "";
                 },
                 "app.ini",
                 std::nullopt,
                 2,
                 "Cannot open file \"DIR/app.ini\". Is a socket, not a regular file\n",
                 {{"app.ini", "socket 0:0 0755 links=1"}}},
        // Replaced by a new file, as other editors do: the other name keeps
        // the old text.
        KindCase{"HardLink",
                 [](const fs::path& d) {
                     MakeFile(d / "app.ini", kOld, 0, 0, 0644);
                     fs::create_hard_link(d / "app.ini", d / "other.ini");
                     return "";
                 },
                 "app.ini",
                 std::nullopt,
                 0,
                 "",
                 {{"app.ini", kEdited}, {"other.ini", "file 0:0 0644 links=1 \"" + kOld + "\""}}},
        KindCase{"AclAndAttributes",
                 [](const fs::path& d) -> std::string {
                     MakeFile(d / "app.ini", kOld, kAlice, kStaff, 0640);
                     for (const auto& [name, value] : {std::pair<const char*, std::string>{"system.posix_acl_access",
                                                                                           AclWithOneMoreUser()},
                                                       {"user.origin", "deploy"},
                                                       {"trusted.checked", "yes"}})
                         if (std::string why = SetAttribute(d / "app.ini", name, value); !why.empty()) return why;
                     return "";
                 },
                 "app.ini",
                 std::nullopt,
                 0,
                 "",
                 {{"app.ini", "file 47101:47100 0660 links=1 \"" + kNew + "\" {system.posix_acl_access=" +
                                  Hex(AclWithOneMoreUser()) + ";trusted.checked=" + Hex("yes") +
                                  ";user.origin=" + Hex("deploy") + "}"}}},
        // Bob may write the file through its group but cannot give it back
        // to Alice: it becomes his, and keeps its group and mode, so Alice
        // can still write it.
        KindCase{"GroupSharedFileEditedByAnotherMember",
                 [](const fs::path& d) {
                     MakeFile(d / "app.ini", kOld, kAlice, kStaff, 0660);
                     return "";
                 },
                 "app.ini",
                 Who{kBob, kBobs, {kBobs, kStaff}},
                 0,
                 "",
                 {{"app.ini", "file 47102:47100 0660 links=1 \"" + kNew + "\""}}},
        KindCase{"SetuidAndSetgidFile",
                 [](const fs::path& d) {
                     MakeFile(d / "app.ini", kOld, kAlice, kStaff, 06750);
                     return "";
                 },
                 "app.ini",
                 std::nullopt,
                 0,
                 "",
                 {{"app.ini", "file 47101:47100 6750 links=1 \"" + kNew + "\""}}},
        // In a folder like /tmp a link is followed only when it belongs to
        // the folder's owner or to the one who edits.
        KindCase{"LinkOfAnotherUserInAStickyFolder",
                 [](const fs::path& d) {
                     ::chmod(d.c_str(), 01777);
                     MakeFile(d / "victim.ini", kOld, kAlice, kAlice, 0600);
                     fs::create_symlink("victim.ini", d / "app.ini");
                     ::lchown((d / "app.ini").c_str(), kBob, kBob);
                     return "";
                 },
                 "app.ini",
                 std::nullopt,
                 2,
                 "Cannot open file \"DIR/app.ini\". Will not follow the symbolic link \"DIR/app.ini\": "
                 "it is in a sticky folder that anyone may write, and belongs neither to the folder's owner nor "
                 "to this user\n",
                 {{"app.ini", "link -> victim.ini"}, {"victim.ini", "file 47101:47101 0600 links=1 \"" + kOld + "\""}}},
        KindCase{"OwnLinkInAStickyFolder",
                 [](const fs::path& d) {
                     ::chmod(d.c_str(), 01777);
                     MakeFile(d / "real.ini", kOld, kBob, kBob, 0600);
                     fs::create_symlink("real.ini", d / "app.ini");
                     ::lchown((d / "app.ini").c_str(), kBob, kBob);
                     return "";
                 },
                 "app.ini",
                 Who{kBob, kBob, {kBob}},
                 0,
                 "",
                 {{"app.ini", "link -> real.ini"}, {"real.ini", "file 47102:47102 0600 links=1 \"" + kNew + "\""}}}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

}  // namespace
