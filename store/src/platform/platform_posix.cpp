// The platform layer on Linux and the other Unix systems. Calls that only
// Linux has (/proc, huge-page hints) are guarded, with a portable way where
// they are missing.
#include "platform/platform.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#include <sys/xattr.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <random>
#include <system_error>
#include <utility>

#include "platform/file_error.h"
#include "platform/lock_wait.h"
#include "dizevar/utf.h"

namespace fs = std::filesystem;

namespace dizevar::platform {

namespace {

int Fd(intptr_t handle) { return static_cast<int>(handle); }

[[noreturn]] void Fail(detail::TFileVerb verb, const fs::path& path, int errnum) {
    detail::ThrowFileError(verb, path, SystemErrorText(errnum), std::error_code(errnum, std::generic_category()));
}

}  // namespace

std::string SystemErrorText(TSystemError error) { return std::system_category().message(static_cast<int>(error)); }

fs::path PathFromText(std::u16string_view path) { return fs::path(Utf16ToUtf8(path)); }

std::string PathForMessage(const fs::path& path) { return path.string(); }

// ---- Reading ----------------------------------------------------------------

TInputFile::TInputFile(const fs::path& path) : fPath(path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail(detail::TFileVerb::Open, path, errno);
    fHandle = fd;
    struct stat st {};
    int err = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (err != 0) {
        ::close(fd);
        Fail(detail::TFileVerb::Open, path, err);
    }
}

TInputFile::~TInputFile() { ::close(Fd(fHandle)); }

std::optional<uint64_t> TInputFile::Size() const {
    struct stat st {};
    if (::fstat(Fd(fHandle), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

size_t TInputFile::Read(void* out, size_t n) {
    auto* to = static_cast<unsigned char*>(out);
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(Fd(fHandle), to + got, n - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            Fail(detail::TFileVerb::Open, fPath, errno);
        }
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    return got;
}

// ---- Where a path leads -----------------------------------------------------
//
// The links at the end of a path are followed here, one by one, rather than
// by the system, so that the folder of the file is opened once and every
// later step (lock, read, new file, rename) works in that very folder; and
// so that the rule for sticky folders applies whatever the system's own
// setting.

namespace {

// A descriptor, closed with the object.
class TFd {
public:
    TFd() = default;
    explicit TFd(int fd) : fFd(fd) {}
    TFd(TFd&& other) noexcept : fFd(std::exchange(other.fFd, -1)) {}
    TFd& operator=(TFd&& other) noexcept {
        std::swap(fFd, other.fFd);
        return *this;
    }
    ~TFd() {
        if (fFd >= 0) ::close(fFd);
    }
    int Get() const { return fFd; }
    bool Valid() const { return fFd >= 0; }

private:
    int fFd = -1;
};

#if defined(O_PATH)
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#elif defined(O_SEARCH)
constexpr int kFolderFlags = O_SEARCH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// The final name of a path: its folder, open, and the name in it.
struct TPlace {
    TFd folder;        // not valid when the folder is missing
    std::string name;  // the final name in that folder
    bool exists = false;
    struct stat st {};  // what stands at the name, not followed
};

std::string Shown(const fs::path& path) {
    std::error_code ec;
    fs::path full = fs::absolute(path, ec);
    return PathForMessage((ec ? path : full).lexically_normal());
}

// In a sticky folder that anyone may write (/tmp), anyone may plant a link;
// it is followed only when it belongs to the folder's owner or to this
// user, as the systems that protect such links do.
void CheckStickyLink(const TFd& folder, const struct stat& link, const fs::path& at, detail::TFileVerb verb,
                     const fs::path& path) {
    struct stat dir {};
    if (::fstat(folder.Get(), &dir) != 0) Fail(verb, path, errno);
    const bool open = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
    if (!open || link.st_uid == dir.st_uid || link.st_uid == ::geteuid()) return;
    detail::ThrowFileError(verb, path,
                           "Will not follow the symbolic link \"" + Shown(at) +
                               "\": it is in a sticky folder that anyone may write, and belongs neither to the "
                               "folder's owner nor to this user");
}

// Follows the links at the end of `path` to the name that is no link, or
// that is missing; the folders on the way are the system's to follow.
// Throws the error of `verb` for a loop of links, a folder that cannot be
// opened (a missing one gives a place without a folder) and a refused link.
TPlace Resolve(const fs::path& path, detail::TFileVerb verb) {
    if (path.empty()) Fail(verb, path, ENOENT);
    fs::path at = path;
    for (int hops = 0;; ++hops) {
        if (hops > 40) Fail(verb, path, ELOOP);
        TPlace place;
        fs::path folder = at.parent_path();
        place.name = at.filename().string();
        if (place.name.empty()) {  // "dir/": the folder itself
            folder = at;
            place.name = ".";
        }
        place.folder = TFd(::open(folder.empty() ? "." : folder.c_str(), kFolderFlags));
        if (!place.folder.Valid()) {
            if (errno == ENOENT) return place;
            Fail(verb, path, errno);
        }
        if (::fstatat(place.folder.Get(), place.name.c_str(), &place.st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) return place;
            Fail(verb, path, errno);
        }
        place.exists = true;
        if (!S_ISLNK(place.st.st_mode)) return place;
        CheckStickyLink(place.folder, place.st, at, verb, path);
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlinkat(place.folder.Get(), place.name.c_str(), target.data(), target.size());
        if (n < 0) Fail(verb, path, errno);
        target.resize(static_cast<size_t>(n));
        const fs::path next(target);
        at = next.is_absolute() ? next : folder / next;
    }
}

// Refuses what is not a regular file, by what stands there.
void RefuseUnlessRegular(mode_t mode, detail::TFileVerb verb, const fs::path& path) {
    if (S_ISREG(mode)) return;
    if (S_ISDIR(mode)) Fail(verb, path, EISDIR);
    const char* kind = S_ISFIFO(mode)   ? "a FIFO"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "something";
    detail::ThrowFileError(verb, path, std::string("Is ") + kind + ", not a regular file");
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

// ---- New files that a signal must not leave behind ---------------------------
//
// Where a new file must have a name before it is complete, the name is
// noted here, and SIGINT, SIGTERM and SIGHUP remove it before they end the
// process as they would have. The handler is put in place only where the
// program left those signals to the system.

namespace {

struct TNoted {
    std::atomic<int> state{0};  // 0 free, 1 being filled, 2 noted
    int folder = -1;
    char name[NAME_MAX + 1] = {};
};

constexpr int kNotedSlots = 32;
TNoted gNoted[kNotedSlots];
constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveNotedAndEnd(int signal) {
    for (TNoted& noted : gNoted)
        if (noted.state.load(std::memory_order_acquire) == 2) ::unlinkat(noted.folder, noted.name, 0);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void CatchEndingSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int signal : kCleanedSignals) {
            struct sigaction old {};
            if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO))
                continue;
            struct sigaction now {};
            now.sa_handler = RemoveNotedAndEnd;
            sigemptyset(&now.sa_mask);
            ::sigaction(signal, &now, nullptr);
        }
    });
}

// A name of the folder `folder` noted for removal by a signal, until it is
// dropped.
class TNotedName {
public:
    TNotedName(int folder, const std::string& name) {
        CatchEndingSignals();
        for (TNoted& noted : gNoted) {
            int free = 0;
            if (name.size() > NAME_MAX || !noted.state.compare_exchange_strong(free, 1)) continue;
            noted.folder = folder;
            std::memcpy(noted.name, name.c_str(), name.size() + 1);
            noted.state.store(2, std::memory_order_release);
            fSlot = &noted;
            return;
        }
    }
    ~TNotedName() {
        if (fSlot) fSlot->state.store(0, std::memory_order_release);
    }
    TNotedName(const TNotedName&) = delete;
    TNotedName& operator=(const TNotedName&) = delete;

private:
    TNoted* fSlot = nullptr;
};

// ".NAME.dizevar-XXXXXX": the one pattern of the names a new file has
// before it is in place, which the documentation names.
std::string TemporaryName(const std::string& name) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static thread_local std::mt19937_64 random(std::random_device{}() ^ static_cast<uint64_t>(::getpid()));
    std::string temp = "." + name + ".dizevar-";
    for (int i = 0; i < 6; ++i) temp += kLetters[random() % (sizeof kLetters - 1)];
    return temp;
}

}  // namespace

// ---- Writing ----------------------------------------------------------------

namespace {

// The file-creation mask. Linux tells it without changing it; elsewhere it
// is set and put back at once, which another thread changing it at the same
// moment could disturb.
mode_t CurrentUmask() {
#if defined(__linux__)
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "Umask: %o", &mask) == 1) {
                found = true;
                break;
            }
        std::fclose(f);
        if (found) return static_cast<mode_t>(mask);
    }
#endif
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void SyncFolder(const TFd& folder) {
    const TFd dir(::openat(folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid()) ::fsync(dir.Get());  // best effort: some file systems cannot sync a folder
}

// Gives `to` the extended attributes of `from`: the ACL (system.*) and the
// user.*, trusted.* and security.* ones. Those the system does not let this
// process set are left out, but an ACL that cannot be kept is refused: it
// may be what gives others their access. Returns the reason of a refusal,
// else the empty text.
std::string CopyAttributes(int from, int to) {
#if defined(__linux__)
    std::string names(4096, '\0');
    ssize_t n;
    while ((n = ::flistxattr(from, names.data(), names.size())) < 0 && errno == ERANGE) {
        const ssize_t need = ::flistxattr(from, nullptr, 0);
        if (need < 0) break;
        names.resize(static_cast<size_t>(need) + 1);
    }
    if (n <= 0) return "";  // none, or a file system without them
    names.resize(static_cast<size_t>(n));
    std::string value;
    for (size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
        const char* name = names.c_str() + at;
        const std::string_view view(name);
        const bool acl = view.starts_with("system.posix_acl_");
        if (!acl && !view.starts_with("user.") && !view.starts_with("trusted.") && !view.starts_with("security."))
            continue;
        ssize_t size = ::fgetxattr(from, name, nullptr, 0);
        if (size >= 0) {
            value.resize(static_cast<size_t>(size));
            size = ::fgetxattr(from, name, value.data(), value.size());
        }
        const bool copied = size >= 0 && ::fsetxattr(to, name, value.data(), static_cast<size_t>(size), 0) == 0;
        if (!copied && acl) return "Cannot keep its ACL on the new file: " + SystemErrorText(errno);
    }
#else
    (void)from;
    (void)to;
#endif
    return "";
}

// Gives the unnamed open file `fd` (`self` is its name in /proc) the name
// `temp` in `folder`, then renames that to `name`; 0 or the errno of the
// failure, with nothing left at `temp`. Calls only what may be called in a
// child of vfork().
int LinkThenRename(int fd, const char* self, int folder, const char* temp, const char* name) {
    int linked = ::linkat(AT_FDCWD, self, folder, temp, AT_SYMLINK_FOLLOW);
#if defined(AT_EMPTY_PATH)
    if (linked != 0 && errno != EEXIST) linked = ::linkat(fd, "", folder, temp, AT_EMPTY_PATH);
#else
    (void)fd;
#endif
    if (linked != 0) return errno;
    if (::renameat(folder, temp, folder, name) == 0) return 0;
    const int err = errno;
    ::unlinkat(folder, temp, 0);
    return err;
}

// Runs `steps` (which return 0 or an errno) in a child of vfork(), with
// every signal held back: should this process be killed meanwhile, the
// child still ends what it began. Where no child can be made, runs them
// here.
template <class TSteps>
int BeyondAKill(TSteps&& steps) {
    sigset_t all, old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    int err = 0;
#if defined(__linux__)
    const pid_t child = ::vfork();
    if (child == 0) ::_exit(steps());
    if (child > 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        err = WIFEXITED(status) ? WEXITSTATUS(status) : EINTR;
    } else {
        err = steps();
    }
#else
    err = steps();
#endif
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return err;
}

// The new file of a replace or a creation, in the folder of its target:
// without a name where the system can make one (Linux), else under a
// temporary name noted for removal by a signal. Removed with the object
// unless it was put in place.
class TNewFile {
public:
    // Makes the file, with the owner, group and permissions in `oldSt`
    // and the ACL and attributes of the open file `old` (when it is not
    // -1), or those of a new file when `oldSt` is null. Throws
    // EFCreateError.
    TNewFile(const TFd& folder, const std::string& name, const fs::path& path, int old, const struct stat* oldSt)
        : fFolder(folder.Get()), fPath(path), fTemp{folder.Get(), {}} {
#if defined(O_TMPFILE)
        fFd = TFd(::openat(fFolder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        // Not every file system can: make a named one there.
        if (!fFd.Valid() && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            Fail(detail::TFileVerb::Create, path, errno);
#endif
        if (!fFd.Valid()) MakeNamed(name, 0600);
        if (oldSt) {
            // The owner, or where only the owner cannot be kept, the group;
            // then the mode, so that a set-user or set-group bit the change
            // of owner would clear stays where it is allowed.
            if (::fchown(fFd.Get(), oldSt->st_uid, oldSt->st_gid) != 0)
                (void)!::fchown(fFd.Get(), static_cast<uid_t>(-1), oldSt->st_gid);
            ::fchmod(fFd.Get(), oldSt->st_mode & 07777);
            const std::string refused = old >= 0 ? CopyAttributes(old, fFd.Get()) : std::string();
            if (!refused.empty()) detail::ThrowFileError(detail::TFileVerb::Create, path, refused);
        } else {
            ::fchmod(fFd.Get(), 0666 & ~CurrentUmask());
        }
    }
    TNewFile(const TNewFile&) = delete;
    TNewFile& operator=(const TNewFile&) = delete;

    // Writes `bytes` and flushes them to the disk. Throws EWriteError.
    void Write(std::string_view bytes) {
        if (!WriteAll(fFd.Get(), bytes) || ::fsync(fFd.Get()) != 0) Fail(detail::TFileVerb::Write, fPath, errno);
    }

    // Puts the file at `name` in one step, replacing what is there. Throws
    // EWriteError.
    void ReplaceAt(const std::string& name) {
        if (!fTemp.name.empty()) {
            if (::renameat(fFolder, fTemp.name.c_str(), fFolder, name.c_str()) != 0)
                Fail(detail::TFileVerb::Write, fPath, errno);
            fTemp.name.clear();
            return;
        }
        // An unnamed file needs a temporary name first, since a link cannot
        // replace a name; both steps are left to a child process, which a
        // kill of this one does not stop, so that no kill falls between them
        // (and no other signal: they are held back meanwhile).
        const std::string self = "/proc/self/fd/" + std::to_string(fFd.Get());
        for (int attempt = 0;; ++attempt) {
            const std::string temp = TemporaryName(name);
            const int fd = fFd.Get(), folder = fFolder;
            const int err =
                BeyondAKill([&] { return LinkThenRename(fd, self.c_str(), folder, temp.c_str(), name.c_str()); });
            if (err == 0) return;
            if (err != EEXIST || attempt == 100) Fail(detail::TFileVerb::Write, fPath, err);
        }
    }

    // Puts the file at `name` unless something is there; returns false then.
    // Throws EWriteError.
    bool CreateAt(const std::string& name) {
        if (fTemp.name.empty()) {  // a link does it in one step
            const std::string self = "/proc/self/fd/" + std::to_string(fFd.Get());
            int linked = ::linkat(AT_FDCWD, self.c_str(), fFolder, name.c_str(), AT_SYMLINK_FOLLOW);
#if defined(AT_EMPTY_PATH)
            if (linked != 0 && errno != EEXIST) linked = ::linkat(fFd.Get(), "", fFolder, name.c_str(), AT_EMPTY_PATH);
#endif
            if (linked == 0) return true;
            if (errno == EEXIST) return false;
            Fail(detail::TFileVerb::Write, fPath, errno);
        }
        const int err = MoveIfMissing(name);
        if (err == EEXIST) return false;
        if (err != 0) Fail(detail::TFileVerb::Write, fPath, err);
        return true;
    }

private:
    void MakeNamed(const std::string& name, mode_t mode) {
        for (int attempt = 0;; ++attempt) {
            std::string temp = TemporaryName(name);
            fNoted.emplace(fFolder, temp);
            fFd = TFd(::openat(fFolder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
            if (fFd.Valid()) {
                fTemp.name = std::move(temp);
                return;
            }
            fNoted.reset();
            if (errno != EEXIST || attempt == 100) Fail(detail::TFileVerb::Create, fPath, errno);
        }
    }

    // Moves the temporary name to `name` unless something is there; 0,
    // EEXIST or the errno of the failure. link() does it in one step; on a
    // file system without hard links, rename() with the same condition where
    // the system has it.
    int MoveIfMissing(const std::string& name) {
        if (::linkat(fFolder, fTemp.name.c_str(), fFolder, name.c_str(), 0) == 0) return 0;
        const int err = errno;
        if (err != EPERM && err != ENOTSUP && err != EOPNOTSUPP && err != EMLINK && err != ENOSYS) return err;
#if defined(__linux__) && defined(RENAME_NOREPLACE)
        if (::renameat2(fFolder, fTemp.name.c_str(), fFolder, name.c_str(), RENAME_NOREPLACE) == 0) {
            fTemp.name.clear();
            return 0;
        }
        if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
        // Last resort: a look, then the move; a creator in between would
        // lose its file.
        struct stat st {};
        if (::fstatat(fFolder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
        if (::renameat(fFolder, fTemp.name.c_str(), fFolder, name.c_str()) != 0) return errno;
        fTemp.name.clear();
        return 0;
    }

    // A temporary name, removed with the object unless cleared.
    struct TTempName {
        int folder;
        std::string name;
        ~TTempName() {
            if (!name.empty()) ::unlinkat(folder, name.c_str(), 0);
        }
    };

    int fFolder;
    fs::path fPath;
    TFd fFd;
    std::optional<TNotedName> fNoted;  // dropped after the name is removed
    TTempName fTemp;                   // the file's name, while it has only a temporary one
};

// Opens the regular file at `place` for reading without waiting on it;
// throws the error of `verb` for anything else. An invalid descriptor with
// errno ELOOP or ENOENT when the name changed since it was looked at.
TFd OpenRegular(const TPlace& place, detail::TFileVerb verb, const fs::path& path) {
    RefuseUnlessRegular(place.st.st_mode, verb, path);
    TFd fd(::openat(place.folder.Get(), place.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.Valid()) {
        if (errno == ELOOP || errno == ENOENT) return fd;
        Fail(verb, path, errno);
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) Fail(verb, path, errno);
    RefuseUnlessRegular(st.st_mode, verb, path);
    ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

void ReplaceFile(const fs::path& path, std::string_view bytes) {
    const TPlace place = Resolve(path, detail::TFileVerb::Create);
    if (!place.folder.Valid()) Fail(detail::TFileVerb::Create, path, ENOENT);
    if (!place.exists) {
        TNewFile fresh(place.folder, place.name, path, -1, nullptr);
        fresh.Write(bytes);
        fresh.ReplaceAt(place.name);
        SyncFolder(place.folder);
        return;
    }
    RefuseUnlessRegular(place.st.st_mode, detail::TFileVerb::Create, path);
    if (::faccessat(place.folder.Get(), place.name.c_str(), W_OK, 0) != 0) Fail(detail::TFileVerb::Create, path, errno);
    // The old file, for its attributes; one that may not be read keeps them
    // unread.
    const TFd old(
        ::openat(place.folder.Get(), place.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
    TNewFile fresh(place.folder, place.name, path, old.Get(), &place.st);
    fresh.Write(bytes);
    fresh.ReplaceAt(place.name);
    SyncFolder(place.folder);
}

bool NothingAt(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

bool CreateFileIfMissing(const fs::path& path, std::string_view bytes) {
    const TPlace place = Resolve(path, detail::TFileVerb::Create);
    if (!place.folder.Valid()) Fail(detail::TFileVerb::Create, path, ENOENT);
    if (place.exists) return false;
    TNewFile fresh(place.folder, place.name, path, -1, nullptr);
    fresh.Write(bytes);
    if (!fresh.CreateAt(place.name)) return false;
    SyncFolder(place.folder);
    return true;
}

// ---- Locking ----------------------------------------------------------------
//
// flock(): the lock belongs to the open file, not to the process, so a read
// of the same file through another descriptor (a load) leaves it in place,
// as the locks of fcntl() would not; and every Unix system has it. The
// descriptor is opened for reading only, so a file that may be read can be
// locked.

namespace {

// One try at the lock of `fd`: true when taken, false when another holds
// it. Throws EFLockError when the system refuses.
bool TryLock(int fd, const fs::path& path) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return false;
        Fail(detail::TFileVerb::Lock, path, errno);
    }
}

}  // namespace

TFileLock::TFileLock(TFileLock&& other) noexcept : fHandle(std::exchange(other.fHandle, -1)) {}

TFileLock& TFileLock::operator=(TFileLock&& other) noexcept {
    std::swap(fHandle, other.fHandle);
    return *this;
}

TFileLock::~TFileLock() {
    if (fHandle >= 0) ::close(Fd(fHandle));  // closing the only descriptor releases the lock
}

bool TFileLock::StillNames(const fs::path& path) const {
    struct stat held {
    }, named{};
    if (fHandle < 0 || ::fstat(Fd(fHandle), &held) != 0 || ::stat(path.c_str(), &named) != 0) return false;
    return SameFile(held, named);
}

TFileLock LockFile(const fs::path& path, std::chrono::milliseconds timeout, bool createMissing) {
    const TLockClock::time_point deadline = TLockClock::now() + timeout;
    for (;;) {
        const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (createMissing ? O_CREAT : 0);
        const int fd = ::open(path.c_str(), flags, 0666);
        if (fd < 0) Fail(detail::TFileVerb::Open, path, errno);
        TFileLock lock(fd);
        WaitForLock(path, deadline, timeout, [&] { return TryLock(fd, path); });
        if (lock.StillNames(path)) return lock;
        // A replace put a new file at the path while this one was awaited:
        // the new one is the file to lock.
    }
}

// ---- Editing ----------------------------------------------------------------

void (*gEditLockedForTesting)(const fs::path& path) = nullptr;

struct TEditedFile::TState {
    fs::path path;
    TPlace place;
    TFd file;
    struct stat st {};
};

namespace {

// Whether the name in the folder is still the file, and the path still
// leads to it.
bool StillLeadsTo(const TEditedFile::TState& s) {
    struct stat named {
    }, followed{};
    return ::fstatat(s.place.folder.Get(), s.place.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           SameFile(named, s.st) && ::stat(s.path.c_str(), &followed) == 0 && SameFile(followed, s.st);
}

}  // namespace

TEditedFile::TEditedFile(TEditedFile&& other) noexcept : fState(std::exchange(other.fState, nullptr)) {}

TEditedFile& TEditedFile::operator=(TEditedFile&& other) noexcept {
    std::swap(fState, other.fState);
    return *this;
}

TEditedFile::~TEditedFile() { delete fState; }

uint64_t TEditedFile::Size() const { return static_cast<uint64_t>(fState->st.st_size); }

size_t TEditedFile::Read(void* out, size_t n) {
    auto* to = static_cast<unsigned char*>(out);
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fState->file.Get(), to + got, n - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            Fail(detail::TFileVerb::Open, fState->path, errno);
        }
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    return got;
}

bool TEditedFile::Replace(std::string_view bytes) {
    TState& s = *fState;
    if (!StillLeadsTo(s)) return false;
    if (::faccessat(s.place.folder.Get(), s.place.name.c_str(), W_OK, 0) != 0)
        Fail(detail::TFileVerb::Create, s.path, errno);
    TNewFile fresh(s.place.folder, s.place.name, s.path, s.file.Get(), &s.st);
    fresh.Write(bytes);
    if (!StillLeadsTo(s)) return false;  // the new file goes with `fresh`
    fresh.ReplaceAt(s.place.name);
    SyncFolder(s.place.folder);
    return true;
}

std::optional<TEditedFile> OpenForEdit(const fs::path& path, TLockClock::time_point deadline,
                                       std::chrono::milliseconds timeout, bool missingAllowed) {
    for (int late = 0;; late += TLockClock::now() >= deadline ? 1 : 0) {
        // A path that keeps leading elsewhere, long past the wait.
        if (late > 100) detail::ThrowFileError(detail::TFileVerb::Lock, path, "The path kept leading to another file");
        auto state = std::make_unique<TEditedFile::TState>();
        state->path = path;
        state->place = Resolve(path, detail::TFileVerb::Open);
        if (!state->place.exists) {
            if (missingAllowed) return std::nullopt;
            Fail(detail::TFileVerb::Open, path, ENOENT);
        }
        state->file = OpenRegular(state->place, detail::TFileVerb::Open, path);
        if (!state->file.Valid()) continue;  // changed since it was looked at
        const int fd = state->file.Get();
        WaitForLock(path, deadline, timeout, [&] { return TryLock(fd, path); });
        if (::fstat(fd, &state->st) != 0) Fail(detail::TFileVerb::Open, path, errno);
        // A replace put another file at the path while this one was awaited.
        if (!StillLeadsTo(*state)) continue;
        if (gEditLockedForTesting) gEditLockedForTesting(path);
        return TEditedFile(state.release());
    }
}

// ---- Memory -----------------------------------------------------------------
//
// A block of 1 MiB or more is mapped on its own, in whole 2 MiB pieces at a
// 2 MiB boundary, and marked for transparent huge pages where the system
// offers them. Smaller blocks come from the heap.

namespace {

constexpr size_t kHuge = size_t{2} << 20;
constexpr size_t kMapFrom = size_t{1} << 20;

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

size_t PageSize() {
    static const size_t size = [] {
        const long n = ::sysconf(_SC_PAGESIZE);
        return n > 0 ? static_cast<size_t>(n) : size_t{4096};
    }();
    return size;
}

// Whether this process's large blocks get transparent huge pages: the
// system offers them (always, or where asked for, as AllocateLarge asks)
// and the process was not refused them.
bool HugePagesServe() {
#if defined(__linux__)
    static const bool serve = [] {
        if (::prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0) == 1) return false;
        const int fd = ::open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        char mode[128] = {};
        const ssize_t n = ::read(fd, mode, sizeof mode - 1);
        ::close(fd);
        return n > 0 && !std::strstr(mode, "[never]");
    }();
    return serve;
#else
    return false;
#endif
}

}  // namespace

void* AllocateLarge(size_t bytes) {
    if (bytes < kMapFrom) {
        if (void* p = std::malloc(bytes ? bytes : 1)) return p;
        throw std::bad_alloc();
    }
    // Whole huge pages, so that the last one can be huge too.
    const size_t length = RoundUp(bytes, kHuge);
    // Map 2 MiB more and cut the block out at a 2 MiB boundary.
    void* base = ::mmap(nullptr, length + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t b = reinterpret_cast<uintptr_t>(base);
    const uintptr_t start = RoundUp(b, kHuge);
    if (start > b) ::munmap(base, start - b);
    if (const size_t tail = (b + length + kHuge) - (start + length))
        ::munmap(reinterpret_cast<void*>(start + length), tail);
#if defined(MADV_HUGEPAGE)
    ::madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);  // a hint; failure costs only speed
#endif
    return reinterpret_cast<void*>(start);
}

void FreeLarge(void* p, size_t bytes) noexcept {
    if (!p) return;
    if (bytes < kMapFrom)
        std::free(p);
    else
        ::munmap(p, RoundUp(bytes, kHuge));
}

void PopulateLarge(void* p, size_t bytes) noexcept {
#if defined(MADV_POPULATE_WRITE)
    // Where huge pages serve the block, a fault costs one per 2 MiB, and
    // populating ahead was measured slower: on a busy machine it waited
    // for the system to gather huge pages more often than faults did.
    if (HugePagesServe()) return;
    // Whole pages within the range: a page it shares with a neighbour is
    // left to fault as usual.
    const size_t page = PageSize();
    const uintptr_t from = RoundUp(reinterpret_cast<uintptr_t>(p), page);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + bytes) / page * page;
    if (from < to) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)p;
    (void)bytes;
#endif
}

size_t ShrinkLarge(void* p, size_t bytes, size_t keep) noexcept {
    if (bytes < kMapFrom) return bytes;  // a heap block keeps its size
    const size_t from = RoundUp(keep < kMapFrom ? kMapFrom : keep, kHuge);
    const size_t to = RoundUp(bytes, kHuge);
    if (from >= to) return bytes;
    ::munmap(static_cast<char*>(p) + from, to - from);
    return from;
}

}  // namespace dizevar::platform
