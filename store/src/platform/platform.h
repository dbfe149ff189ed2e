// Everything the store asks of the operating system, and nothing else: the
// path a text names, reading a file, replacing a file safely, locking a
// file, large blocks of memory and the system's text for a failure. No
// other source of the store includes a header of the operating system.
//
// platform_posix.cpp implements it for Linux and the other Unix systems,
// platform_windows.cpp for Windows, against the same declarations.
// The declarations use no type of either system: paths are
// std::filesystem::path (UTF-8 bytes here, UTF-16 there), handles stay
// inside the classes, and failures arrive as the store's file errors
// (dizevar/errors.h), whose reason is the system's own text.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dizevar::platform {

// ---- Paths ----------------------------------------------------------------

// The path that the text `path` names: on POSIX systems the UTF-8 bytes of
// the text (a lone surrogate, which UTF-8 cannot carry, becomes U+FFFD), on
// Windows the UTF-16 text itself.
std::filesystem::path PathFromText(std::u16string_view path);

// A path as UTF-8 text for a message: the bytes themselves on POSIX
// systems; on Windows the UTF-16 name encoded, with U+FFFD for a lone
// surrogate, which a Windows file name may hold.
std::string PathForMessage(const std::filesystem::path& path);

// ---- Reading --------------------------------------------------------------

// A file open for reading. While it is open, others may still read it.
class TInputFile {
public:
    // Opens the file at `path`. Throws EFOpenError when it cannot be opened
    // or is a folder.
    explicit TInputFile(const std::filesystem::path& path);
    ~TInputFile();
    TInputFile(const TInputFile&) = delete;
    TInputFile& operator=(const TInputFile&) = delete;

    // The size of a regular file; nullopt for a pipe, a device and the like,
    // which are read to their end.
    std::optional<uint64_t> Size() const;
    // Reads up to `n` bytes into `out`, fewer only where the file ends;
    // returns how many. Throws EFOpenError when the reading fails.
    size_t Read(void* out, size_t n);

private:
    std::filesystem::path fPath;
    intptr_t fHandle;
};

// ---- Writing --------------------------------------------------------------

// Replaces the file at `path` with `bytes`: written to a new file in its
// folder, flushed to the disk, then put in the old one's place in one step,
// so that a failure at any point leaves the old file whole, and a killed
// save leaves no new file behind where the system can make one without a
// name (Linux); elsewhere it has the name ".NAME.dizevar-XXXXXX" until it
// is in place, and SIGINT, SIGTERM and SIGHUP remove it. A symbolic link
// stays and the file it leads to is replaced; in a sticky folder that
// anyone may write, a link is followed only when it belongs to the folder's
// owner or to this user. The old file's owner (or, where that cannot be
// kept, its group), then its permissions, ACL and extended attributes stay;
// a new file gets the usual permissions of a new file. Only a regular file
// is replaced. Throws EFCreateError when the new file cannot be made or be
// given the old one's ACL (nothing is written) and EWriteError when
// writing, flushing or replacing fails.
void ReplaceFile(const std::filesystem::path& path, std::string_view bytes);

// Whether nothing is at `path`: no file, no folder; on POSIX systems also a
// symbolic link that leads nowhere, on Windows also a path through a missing
// folder or a file. False when the path cannot be looked at (a folder that
// may not be read; on POSIX systems a file where a folder is expected):
// opening it then tells why.
bool NothingAt(const std::filesystem::path& path);

// Puts a new file holding `bytes` at `path` as ReplaceFile does (written
// beside it, flushed, put in place in one step; through a symbolic link that
// leads nowhere, the file it names), but only where there is no file:
// returns false, having left nothing behind, when a file appeared at the
// path meanwhile. A new file gets the usual permissions of a new file.
// Throws as ReplaceFile does.
bool CreateFileIfMissing(const std::filesystem::path& path, std::string_view bytes);

// ---- Locking --------------------------------------------------------------

// An exclusive advisory lock on one file, held until it is destroyed. Only
// other lockers wait for it: readers and the safe replace are not blocked,
// so a reader sees the old file or the new one whole.
class TFileLock {
public:
    TFileLock(TFileLock&& other) noexcept;
    TFileLock& operator=(TFileLock&& other) noexcept;
    ~TFileLock();

    // Whether `path` still names the locked file. It does not once a replace
    // put a new file in its place.
    bool StillNames(const std::filesystem::path& path) const;

    // The lock held through `handle`; for the platform layer itself.
    explicit TFileLock(intptr_t handle) : fHandle(handle) {}

private:
    intptr_t fHandle;
};

// Locks the file that `path` names, waiting while another lock holds it, at
// most `timeout`. The lock is on the file, not on the name: a replace puts a
// new, unlocked file in the old one's place. So whoever locks a file to
// read, change and replace it keeps the lock until the replace is done, and
// LockFile, once it holds a lock, checks that `path` still names that file
// and otherwise tries again on the new one. With `createMissing` a missing
// file is created empty first (with the permissions of a new file), so that
// the creation of a file is locked as well; otherwise a missing file is an
// error. Throws EFOpenError when the file cannot be opened (or created) and
// EFLockError when the wait runs out or the system refuses the lock.
TFileLock LockFile(const std::filesystem::path& path, std::chrono::milliseconds timeout, bool createMissing = false);

// ---- Editing --------------------------------------------------------------

// A regular file open for an edit: found once, then locked, read and
// replaced through the same open file and in the folder it was found in, so
// that what was read is what gets replaced.
class TEditedFile {
public:
    TEditedFile(TEditedFile&& other) noexcept;
    TEditedFile& operator=(TEditedFile&& other) noexcept;
    ~TEditedFile();

    // The size of the file when it was locked.
    uint64_t Size() const;
    // Reads up to `n` bytes into `out`, fewer only where the file ends;
    // returns how many. Throws EFOpenError when the reading fails.
    size_t Read(void* out, size_t n);
    // Replaces the file with `bytes` as ReplaceFile does, if the path still
    // leads to it; returns false, having written nothing, when it leads to
    // another file now. Throws as ReplaceFile does.
    bool Replace(std::string_view bytes);

    struct TState;

private:
    friend std::optional<TEditedFile> OpenForEdit(const std::filesystem::path&, std::chrono::steady_clock::time_point,
                                                  std::chrono::milliseconds, bool);
    explicit TEditedFile(TState* state) : fState(state) {}

    TState* fState;
};

// Opens the file that `path` leads to for an edit and locks it, waiting
// while another editor holds it, up to `deadline` (`timeout` is the whole
// wait, for the message). Anything but a regular file is refused before it
// is opened in a way that could block (EFOpenError); so is a symbolic link
// in a sticky folder that anyone may write, unless it belongs to the
// folder's owner or to this user. Returns nullopt when nothing is there and
// `missingAllowed`, else throws EFOpenError; EFLockError when the wait runs
// out.
std::optional<TEditedFile> OpenForEdit(const std::filesystem::path& path,
                                       std::chrono::steady_clock::time_point deadline,
                                       std::chrono::milliseconds timeout, bool missingAllowed);

// For tests of races: when set, called each time OpenForEdit has locked a
// file, before it returns.
extern void (*gEditLockedForTesting)(const std::filesystem::path& path);

// ---- Memory ---------------------------------------------------------------

// `bytes` of uninitialised memory for one of the store's large buffers;
// throws std::bad_alloc. Large blocks come straight from the system, in
// whole huge pages where it offers them: a load writes each byte of these
// buffers once, and faulting in small pages one by one can cost more than
// the load's own work.
void* AllocateLarge(size_t bytes);
// Frees what AllocateLarge(bytes) gave.
void FreeLarge(void* p, size_t bytes) noexcept;
// Backs the pages of [p, p + bytes), within a block AllocateLarge gave,
// with memory in one call, where the system offers one: for a range the
// caller is about to write whole. A fault per page costs more, above all
// in a virtual machine whose every fault is a trip to its host. Only a
// hint: it does nothing where there is no such call or it fails.
void PopulateLarge(void* p, size_t bytes) noexcept;
// Gives back what lies beyond `keep` bytes of a block of `bytes`, where that
// is worth it; returns the size to free the block with.
size_t ShrinkLarge(void* p, size_t bytes, size_t keep) noexcept;

// ---- Errors ---------------------------------------------------------------

// A failure as the system reports it: an errno value here, a GetLastError()
// value on Windows.
using TSystemError = int64_t;

// The system's text for `error`, without a trailing line break.
std::string SystemErrorText(TSystemError error);

}  // namespace dizevar::platform
