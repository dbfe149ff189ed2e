// The platform layer on Linux and the other Unix systems. Calls that only
// Linux has (/proc, huge-page hints) are guarded, with a portable way where
// they are missing.
#include "platform/platform.h"

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

#include "platform/file_error.h"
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

// ---- Writing ----------------------------------------------------------------

namespace {

// Follows `path` while it is a symbolic link; a dangling link gives the path
// it points to, which the replace then creates. Returns false after too many
// links (a loop), with errno ELOOP.
bool ResolveLinks(fs::path& path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) return true;  // let the open report what is wrong
        target.resize(static_cast<size_t>(n));
        const fs::path next(target);
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    errno = ELOOP;
    return false;
}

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

void SyncFolder(const fs::path& folder) {
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    ::fsync(dfd);  // best effort: some file systems cannot sync a folder
    ::close(dfd);
}

}  // namespace

namespace {

// Writes `bytes` to a new file in the folder of `target`, flushed to the
// disk, with the permissions (and owner, where allowed) of `old`, or those
// of a new file; returns its path. Throws EFCreateError or EWriteError,
// leaving nothing behind.
std::string WriteBeside(const fs::path& path, const fs::path& target, const struct stat* old, std::string_view bytes) {
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) Fail(detail::TFileVerb::Create, path, errno);

    int err = 0;
    if (old) {
        ::fchmod(fd, old->st_mode & 07777);
        if (::fchown(fd, old->st_uid, old->st_gid) != 0) { /* not ours to give away */
        }
    } else {
        ::fchmod(fd, 0666 & ~CurrentUmask());
    }
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        Fail(detail::TFileVerb::Write, path, err);
    }
    return temp;
}

fs::path FolderOf(const fs::path& target) {
    return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

// Moves `temp` to `target` unless something is there; 0, EEXIST or the
// errno of the failure. link() does it in one step; on a file system
// without hard links, rename() with the same condition where the system
// has it.
int MoveIfMissing(const std::string& temp, const fs::path& target) {
    if (::link(temp.c_str(), target.c_str()) == 0) {
        ::unlink(temp.c_str());
        return 0;
    }
    const int err = errno;
    if (err != EPERM && err != ENOTSUP && err != EOPNOTSUPP && err != EMLINK && err != ENOSYS) return err;
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // Last resort: a look, then the move; a creator in between would lose
    // its file.
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) return EEXIST;
    return ::rename(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
}

}  // namespace

void ReplaceFile(const fs::path& path, std::string_view bytes) {
    if (path.empty()) Fail(detail::TFileVerb::Create, path, ENOENT);

    fs::path target = path;
    if (!ResolveLinks(target)) Fail(detail::TFileVerb::Create, path, errno);

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) Fail(detail::TFileVerb::Create, path, EISDIR);
    if (exists && ::access(target.c_str(), W_OK) != 0) Fail(detail::TFileVerb::Create, path, errno);
    if (!exists && errno != ENOENT) Fail(detail::TFileVerb::Create, path, errno);

    const std::string temp = WriteBeside(path, target, exists ? &old : nullptr, bytes);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        Fail(detail::TFileVerb::Write, path, err);
    }
    SyncFolder(FolderOf(target));
}

bool NothingAt(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

bool CreateFileIfMissing(const fs::path& path, std::string_view bytes) {
    if (path.empty()) Fail(detail::TFileVerb::Create, path, ENOENT);
    fs::path target = path;
    if (!ResolveLinks(target)) Fail(detail::TFileVerb::Create, path, errno);

    const std::string temp = WriteBeside(path, target, nullptr, bytes);
    const int err = MoveIfMissing(temp, target);
    if (err != 0) {
        ::unlink(temp.c_str());
        if (err == EEXIST) return false;
        Fail(detail::TFileVerb::Write, path, err);
    }
    SyncFolder(FolderOf(target));
    return true;
}

// ---- Locking ----------------------------------------------------------------
//
// flock(): the lock belongs to the open file, not to the process, so a read
// of the same file through another descriptor (a load) leaves it in place,
// as the locks of fcntl() would not; and every Unix system has it. The
// descriptor is opened for reading only, so a file that may be read can be
// locked.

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
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

TFileLock LockFile(const fs::path& path, std::chrono::milliseconds timeout, bool createMissing) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeout;
    // Short waits at first, so that a lock held for a moment costs little;
    // longer ones later, so that many waiters do not keep the system busy.
    auto pause = std::chrono::microseconds(500);
    for (;;) {
        const int flags = O_RDONLY | O_CLOEXEC | (createMissing ? O_CREAT : 0);
        const int fd = ::open(path.c_str(), flags, 0666);
        if (fd < 0) Fail(detail::TFileVerb::Open, path, errno);
        TFileLock lock(fd);
        for (;;) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK) Fail(detail::TFileVerb::Lock, path, errno);
            const Clock::time_point now = Clock::now();
            if (now >= deadline)
                detail::ThrowFileError(
                    detail::TFileVerb::Lock, path,
                    "Another process held its lock for more than " + std::to_string(timeout.count()) + " ms");
            std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
            pause = std::min(pause * 2, std::chrono::microseconds(50000));
        }
        if (lock.StillNames(path)) return lock;
        // A replace put a new file at the path while this one was awaited:
        // the new one is the file to lock.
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

size_t ShrinkLarge(void* p, size_t bytes, size_t keep) noexcept {
    if (bytes < kMapFrom) return bytes;  // a heap block keeps its size
    const size_t from = RoundUp(keep < kMapFrom ? kMapFrom : keep, kHuge);
    const size_t to = RoundUp(bytes, kHuge);
    if (from >= to) return bytes;
    ::munmap(static_cast<char*>(p) + from, to - from);
    return from;
}

}  // namespace dizevar::platform
