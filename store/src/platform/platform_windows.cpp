// The platform layer on Windows. Paths are UTF-16 from the store's text to
// the system (the wide calls only), so any file name works.
//
// Sharing: a load opens its file so that others may read it but not write
// it while it is read; it may be replaced meanwhile (the load goes on
// reading the old file where the system can rename over an open file; a
// replace where it cannot waits for the load). The new file of a save is
// opened so that nobody else may open it at all until it stands in the old
// one's place.
#include "platform/platform.h"

#include <windows.h>
#undef ReplaceFile  // the system's macro for ReplaceFileW; the name here is the platform layer's

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cwchar>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "dizevar/utf.h"
#include "platform/file_error.h"
#include "platform/lock_wait.h"
#include "dizevar/errors.h"

namespace fs = std::filesystem;

namespace dizevar::platform {

namespace {

HANDLE Handle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

[[noreturn]] void Fail(detail::TFileVerb verb, const fs::path& path, DWORD error) {
    detail::ThrowFileError(verb, path, SystemErrorText(error),
                           std::error_code(static_cast<int>(error), std::system_category()));
}

}  // namespace

// FormatMessageW ends its texts with a period and a line break; the store's
// messages end without either ("... The system cannot find the file
// specified").
std::string SystemErrorText(TSystemError error) {
    wchar_t* text = nullptr;
    const DWORD n =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                             FORMAT_MESSAGE_MAX_WIDTH_MASK,
                         nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = n != 0 ? std::wstring(text, n) : std::wstring();
    if (text) ::LocalFree(text);
    while (!reason.empty() && (reason.back() == L' ' || reason.back() == L'\r' || reason.back() == L'\n'))
        reason.pop_back();
    if (!reason.empty() && reason.back() == L'.') reason.pop_back();
    if (reason.empty()) return "System error " + std::to_string(error);
    return Utf16ToUtf8(std::u16string(reason.begin(), reason.end()));
}

fs::path PathFromText(std::u16string_view path) { return fs::path(std::wstring(path.begin(), path.end())); }

std::string PathForMessage(const fs::path& path) {
    const std::wstring& name = path.native();
    return Utf16ToUtf8(std::u16string(name.begin(), name.end()));
}

// ---- Reading ----------------------------------------------------------------

TInputFile::TInputFile(const fs::path& path) : fPath(path) {
    const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) Fail(detail::TFileVerb::Open, path, ::GetLastError());
    fHandle = reinterpret_cast<intptr_t>(h);
}

TInputFile::~TInputFile() { ::CloseHandle(Handle(fHandle)); }

std::optional<uint64_t> TInputFile::Size() const {
    LARGE_INTEGER size{};
    if (::GetFileType(Handle(fHandle)) != FILE_TYPE_DISK || !::GetFileSizeEx(Handle(fHandle), &size))
        return std::nullopt;
    return static_cast<uint64_t>(size.QuadPart);
}

size_t TInputFile::Read(void* out, size_t n) {
    auto* to = static_cast<unsigned char*>(out);
    size_t got = 0;
    while (got < n) {
        const DWORD want = static_cast<DWORD>(std::min<size_t>(n - got, DWORD{1} << 30));
        DWORD r = 0;
        if (!::ReadFile(Handle(fHandle), to + got, want, &r, nullptr)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;  // a pipe's writer is done
            Fail(detail::TFileVerb::Open, fPath, error);
        }
        if (r == 0) break;
        got += r;
    }
    return got;
}

// ---- The file a path names --------------------------------------------------

namespace {

// What tells one file from another: the volume and the file's number on it.
struct TFileId {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
    friend bool operator==(const TFileId&, const TFileId&) = default;
};

std::optional<TFileId> IdOf(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info)) return std::nullopt;
    return TFileId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// The file at `path` now, opened for nothing but its number, so that no
// sharing stands in the way.
std::optional<TFileId> IdOf(const fs::path& path) {
    const HANDLE h = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<TFileId> id = IdOf(h);
    ::CloseHandle(h);
    return id;
}

// ---- The locks this process holds ---------------------------------------------
//
// Windows cannot rename a file over one that is open, unless it can give the
// rename POSIX semantics (NTFS on Windows 10 1809 and later; not FAT, not
// Wine). Where it cannot, a replace of a file that this process holds locked
// must first close the lock's handle. So the locks are kept in one table: a
// TFileLock holds its number in it, and ReplaceFile finds there the handles
// on the file it replaces.

struct THeldLock {
    HANDLE handle = INVALID_HANDLE_VALUE;  // closed early by a replace
    TFileId id;
};

std::mutex gLocksMutex;
std::map<intptr_t, THeldLock> gLocks;
intptr_t gNextLock = 1;

intptr_t Hold(HANDLE handle, TFileId id) {
    std::lock_guard guard(gLocksMutex);
    gLocks[gNextLock] = {handle, id};
    return gNextLock++;
}

void Release(intptr_t number) {
    std::lock_guard guard(gLocksMutex);
    const auto it = gLocks.find(number);
    if (it == gLocks.end()) return;
    if (it->second.handle != INVALID_HANDLE_VALUE) ::CloseHandle(it->second.handle);  // releases the lock
    gLocks.erase(it);
}

// Closes the handles of this process's locks on the file `id`; returns
// whether there were any. Each lock keeps the number of the file it held.
bool ReleaseLocksOn(const TFileId& id) {
    std::lock_guard guard(gLocksMutex);
    bool any = false;
    for (auto& [number, held] : gLocks)
        if (held.id == id && held.handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(held.handle);
            held.handle = INVALID_HANDLE_VALUE;
            any = true;
        }
    return any;
}

// ---- The replace of a locked file -------------------------------------------
//
// Where only a classic rename is left (FAT, Wine), a replace cannot happen
// while anyone has the file open, its holder's lock included: the holder
// must close the lock's handle first. So that no waiter takes the lock of
// the old file in that moment (and edits what is about to be replaced), the
// holder closes it and renames while it owns a mutex named after the file,
// and a waiter takes the lock only while it owns that mutex. Both own it
// for moments only, within one call, so a mutex's tie to its thread does
// not matter; one left by a killed process counts as free.

class TReplaceMutex {
public:
    explicit TReplaceMutex(const TFileId& id) {
        wchar_t name[80];
        std::swprintf(name, std::size(name), L"Global\\dizevar-replace-%08lx-%08lx-%08lx",
                      static_cast<unsigned long>(id.volume), static_cast<unsigned long>(id.high),
                      static_cast<unsigned long>(id.low));
        fHandle = ::CreateMutexW(nullptr, FALSE, name);
    }
    ~TReplaceMutex() {
        if (fOwned) ::ReleaseMutex(fHandle);
        if (fHandle) ::CloseHandle(fHandle);
    }
    TReplaceMutex(const TReplaceMutex&) = delete;
    TReplaceMutex& operator=(const TReplaceMutex&) = delete;

    // Waits up to `wait` for the mutex; whether it is owned now. Without a
    // mutex (the system would not make one) nothing can be guarded, and the
    // lock alone stands.
    bool Own(DWORD wait) {
        if (!fHandle) return true;
        const DWORD got = ::WaitForSingleObject(fHandle, wait);
        fOwned = got == WAIT_OBJECT_0 || got == WAIT_ABANDONED;
        return fOwned;
    }

private:
    HANDLE fHandle = nullptr;
    bool fOwned = false;
};

}  // namespace

// ---- Writing ----------------------------------------------------------------

namespace {

constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Follows a symbolic link (or junction) to the file it leads to. A link that
// leads nowhere is refused rather than replaced by a plain file.
fs::path ResolveLinks(const fs::path& path) {
    const HANDLE h = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) Fail(detail::TFileVerb::Create, path, ::GetLastError());
    std::wstring final(MAX_PATH, L'\0');
    DWORD n = ::GetFinalPathNameByHandleW(h, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
    if (n >= final.size()) {
        final.resize(n);
        n = ::GetFinalPathNameByHandleW(h, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED);
    }
    const DWORD error = ::GetLastError();
    ::CloseHandle(h);
    if (n == 0 || n >= final.size()) Fail(detail::TFileVerb::Create, path, error);
    final.resize(n);
    return fs::path(final);
}

// Marks the file `h` to be deleted once its last handle is closed, or no
// longer; returns whether the system could.
bool SetDeleteOnClose(HANDLE h, bool on) {
    FILE_DISPOSITION_INFO dispose{static_cast<BOOLEAN>(on ? TRUE : FALSE)};
    return ::SetFileInformationByHandle(h, FileDispositionInfo, &dispose, sizeof dispose);
}

// A new file beside `target` that nobody else may open, named
// ".NAME.dizevar-NNNNNN", the one pattern of the new files of a replace.
// It is marked for deletion until it is put in place, so that a process
// that ends before then, however it ends, leaves nothing behind.
HANDLE CreateTemp(const fs::path& target, DWORD attributes, fs::path& temp) {
    fs::path folder = target.parent_path();
    std::random_device random;
    for (int attempt = 0;; ++attempt) {
        temp = folder / (L"." + target.filename().wstring() + L".dizevar-" + std::to_wstring(random() % 1000000));
        const HANDLE h =
            ::CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, attributes, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            SetDeleteOnClose(h, true);  // where the system cannot, a kill leaves the file under that pattern
            return h;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS || attempt == 100) return h;
    }
}

bool WriteAll(HANDLE h, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD take = static_cast<DWORD>(std::min<size_t>(bytes.size(), DWORD{1} << 30));
        DWORD written = 0;
        if (!::WriteFile(h, bytes.data(), take, &written, nullptr)) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// The rename of an open file to `target`, as SetFileInformationByHandle
// takes it: the structure with the name after it, in one buffer.
std::string RenameInfo(const fs::path& target, bool replace) {
    const std::wstring& name = target.native();
    std::string buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t), '\0');
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::copy(name.begin(), name.end(), info->FileName);
    return buffer;
}

// Puts the open file `h` at `target`, in one step and without letting go of
// the file; with `replace`, over what is there, else only where nothing is.
// The file is no longer marked for deletion from here on; on failure it is
// again.
bool MoveInPlace(HANDLE h, const fs::path& target, bool replace) {
    std::string buffer = RenameInfo(target, replace);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    const DWORD size = static_cast<DWORD>(buffer.size());
    SetDeleteOnClose(h, false);
    bool moved = false;
    if (replace) {
        // POSIX semantics first: the old file may then still be open
        // elsewhere (with delete sharing, as locks open it).
        constexpr auto kRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);  // FileRenameInfoEx
        info->Flags = 0x1 | 0x2;  // FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS
        moved = ::SetFileInformationByHandle(h, kRenameInfoEx, info, size);
        const DWORD error = moved ? 0 : ::GetLastError();
        if (!moved &&
            (error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION)) {
            info->Flags = 0;
            info->ReplaceIfExists = TRUE;
            moved = ::SetFileInformationByHandle(h, FileRenameInfo, info, size);
        } else if (!moved) {
            ::SetLastError(error);
        }
    } else {
        moved = ::SetFileInformationByHandle(h, FileRenameInfo, info, size);
    }
    if (!moved) {
        const DWORD error = ::GetLastError();
        SetDeleteOnClose(h, true);
        ::SetLastError(error);
    }
    return moved;
}

// How long a replace waits for the others who have the file open (a load,
// a waiter's try at the lock) to close it.
constexpr auto kOpenFileWait = std::chrono::seconds(5);

// The replace of `target` by the open file `h` when the system refused it
// because `target` is open: only a classic rename is left. If the handle is
// this process's own lock, it goes first, under the file's replace mutex;
// the others' handles are short-lived (loads, tries at the lock), so the
// rename is tried again until they are closed. The system's error, or 0.
DWORD ReplaceOpenFile(HANDLE h, const fs::path& target) {
    const std::optional<TFileId> id = IdOf(target);
    if (!id) return ERROR_ACCESS_DENIED;
    TReplaceMutex guard(*id);
    if (!guard.Own(static_cast<DWORD>(std::chrono::milliseconds(kOpenFileWait).count())))
        return ERROR_SHARING_VIOLATION;
    ReleaseLocksOn(*id);
    const auto deadline = std::chrono::steady_clock::now() + kOpenFileWait;
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        if (MoveInPlace(h, target, true)) return 0;
        const DWORD error = ::GetLastError();
        const bool open = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
        if (!open || std::chrono::steady_clock::now() >= deadline) return error;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(10000));
    }
}

}  // namespace

// A read-only file is refused (EFCreateError, "Access is denied"): the
// attribute says the file is not to be changed, and Windows itself would
// refuse to write it or to rename over it.
void ReplaceFile(const fs::path& path, std::string_view bytes) {
    if (path.empty()) Fail(detail::TFileVerb::Create, path, ERROR_PATH_NOT_FOUND);

    fs::path target = path;
    DWORD old = ::GetFileAttributesW(target.c_str());
    const bool exists = old != INVALID_FILE_ATTRIBUTES;
    if (!exists && ::GetLastError() != ERROR_FILE_NOT_FOUND) Fail(detail::TFileVerb::Create, path, ::GetLastError());
    if (exists && (old & FILE_ATTRIBUTE_REPARSE_POINT)) {
        target = ResolveLinks(path);
        old = ::GetFileAttributesW(target.c_str());
        if (old == INVALID_FILE_ATTRIBUTES) Fail(detail::TFileVerb::Create, path, ::GetLastError());
    }
    if (exists && (old & FILE_ATTRIBUTE_DIRECTORY)) Fail(detail::TFileVerb::Create, path, ERROR_ACCESS_DENIED);
    if (exists && (old & FILE_ATTRIBUTE_READONLY)) Fail(detail::TFileVerb::Create, path, ERROR_ACCESS_DENIED);

    const DWORD attributes = exists && (old & kKeptAttributes) ? old & kKeptAttributes : FILE_ATTRIBUTE_NORMAL;
    fs::path temp;
    const HANDLE h = CreateTemp(target, attributes, temp);
    if (h == INVALID_HANDLE_VALUE) Fail(detail::TFileVerb::Create, path, ::GetLastError());

    DWORD error = 0;
    if (!WriteAll(h, bytes) || !::FlushFileBuffers(h)) error = ::GetLastError();
    if (error == 0 && !MoveInPlace(h, target, true)) {
        error = ::GetLastError();
        if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) error = ReplaceOpenFile(h, target);
    }
    ::CloseHandle(h);  // still marked for deletion when it failed
    if (error != 0) Fail(detail::TFileVerb::Write, path, error);
}

// A missing folder on the way, or a file where a folder is expected, is
// "path not found": nothing is there either, and the creation then tells
// why, as a save does.
bool NothingAt(const fs::path& path) {
    if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The rename without FILE_RENAME_FLAG_REPLACE_IF_EXISTS refuses a target
// that exists, in the same step that would put the new file there.
bool CreateFileIfMissing(const fs::path& path, std::string_view bytes) {
    if (path.empty()) Fail(detail::TFileVerb::Create, path, ERROR_PATH_NOT_FOUND);
    fs::path temp;
    const HANDLE h = CreateTemp(path, FILE_ATTRIBUTE_NORMAL, temp);
    if (h == INVALID_HANDLE_VALUE) Fail(detail::TFileVerb::Create, path, ::GetLastError());

    DWORD error = 0;
    if (!WriteAll(h, bytes) || !::FlushFileBuffers(h)) error = ::GetLastError();
    if (error == 0 && !MoveInPlace(h, path, false)) error = ::GetLastError();
    ::CloseHandle(h);  // still marked for deletion when it failed
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
    if (error != 0) Fail(detail::TFileVerb::Write, path, error);
    return true;
}

// ---- Locking ----------------------------------------------------------------
//
// LockFileEx on one byte far beyond the end of any file, so that the lock
// stands in nobody's way but other lockers': Windows locks the bytes
// themselves, and a lock on the file's content would make a load fail. A
// waiter does not keep the file open between its tries, so that it never
// stands in the way of the replace that the holder of the lock may make.

namespace {

constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;
constexpr DWORD kLockOffsetLow = 0xFFFFFFFE;

}  // namespace

TFileLock::TFileLock(TFileLock&& other) noexcept : fHandle(std::exchange(other.fHandle, 0)) {}

TFileLock& TFileLock::operator=(TFileLock&& other) noexcept {
    std::swap(fHandle, other.fHandle);
    return *this;
}

TFileLock::~TFileLock() {
    if (fHandle != 0) Release(fHandle);
}

bool TFileLock::StillNames(const fs::path& path) const {
    std::optional<TFileId> held;
    {
        std::lock_guard guard(gLocksMutex);
        const auto it = gLocks.find(fHandle);
        if (it != gLocks.end()) held = it->second.id;
    }
    return held && IdOf(path) == held;
}

namespace {

// One try at the lock of the file at `path`, opened for it: the lock when
// taken, nullopt when another holds it. The file is not kept open between
// tries, so that a waiter never stands in the way of the replace the holder
// may make. Throws EFOpenError or EFLockError.
std::optional<TFileLock> TryLock(const fs::path& path, bool createMissing) {
    const HANDLE h =
        ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      createMissing ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // The new file of a replace, not yet let go of by its writer, is as
        // good as locked.
        if (error == ERROR_SHARING_VIOLATION) return std::nullopt;
        Fail(detail::TFileVerb::Open, path, error);
    }
    const std::optional<TFileId> id = IdOf(h);
    if (!id) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(h);
        Fail(detail::TFileVerb::Lock, path, error);
    }
    // The holder may be replacing the file: it has let go of the lock then,
    // but the file is as good as locked.
    TReplaceMutex guard(*id);
    if (!guard.Own(0)) {
        ::CloseHandle(h);
        return std::nullopt;
    }
    OVERLAPPED at{};
    at.Offset = kLockOffsetLow;
    at.OffsetHigh = kLockOffsetHigh;
    if (!::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(h);
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return std::nullopt;
        Fail(detail::TFileVerb::Lock, path, error);
    }
    return TFileLock(Hold(h, *id));
}

// Locks the file at `path` by `deadline`, as LockFile does.
TFileLock LockBy(const fs::path& path, TLockClock::time_point deadline, std::chrono::milliseconds timeout,
                 bool createMissing) {
    for (;;) {
        std::optional<TFileLock> lock;
        WaitForLock(path, deadline, timeout, [&] {
            lock = TryLock(path, createMissing);
            return lock.has_value();
        });
        if (lock->StillNames(path)) return std::move(*lock);
        // A replace put a new file at the path meanwhile: lock that one.
    }
}

}  // namespace

TFileLock LockFile(const fs::path& path, std::chrono::milliseconds timeout, bool createMissing) {
    return LockBy(path, TLockClock::now() + timeout, timeout, createMissing);
}

// ---- Editing ----------------------------------------------------------------
//
// Windows does not let a file that is open for an edit be renamed or
// removed by others (the lock's handle shares them only with the replace of
// this process), so the file is found by its path at each step; the lock
// and the check before the replace keep it the same file.

void (*gEditLockedForTesting)(const fs::path& path) = nullptr;

struct TEditedFile::TState {
    fs::path path;
    std::optional<TFileLock> lock;
    std::optional<TInputFile> in;
};

TEditedFile::TEditedFile(TEditedFile&& other) noexcept : fState(std::exchange(other.fState, nullptr)) {}

TEditedFile& TEditedFile::operator=(TEditedFile&& other) noexcept {
    std::swap(fState, other.fState);
    return *this;
}

TEditedFile::~TEditedFile() { delete fState; }

uint64_t TEditedFile::Size() const { return fState->in->Size().value_or(0); }

size_t TEditedFile::Read(void* out, size_t n) { return fState->in->Read(out, n); }

bool TEditedFile::Replace(std::string_view bytes) {
    if (!fState->lock->StillNames(fState->path)) return false;
    fState->in.reset();  // a classic rename refuses a file that is open
    ReplaceFile(fState->path, bytes);
    return true;
}

std::optional<TEditedFile> OpenForEdit(const fs::path& path, TLockClock::time_point deadline,
                                       std::chrono::milliseconds timeout, bool missingAllowed) {
    for (;;) {
        if (missingAllowed && NothingAt(path)) return std::nullopt;
        auto state = std::make_unique<TEditedFile::TState>();
        state->path = path;
        try {
            state->lock.emplace(LockBy(path, deadline, timeout, false));
        } catch (const EFOpenError&) {
            if (missingAllowed && NothingAt(path) && TLockClock::now() < deadline) continue;  // removed meanwhile
            throw;
        }
        state->in.emplace(path);
        if (gEditLockedForTesting) gEditLockedForTesting(path);
        return TEditedFile(state.release());
    }
}

// ---- Memory -----------------------------------------------------------------
//
// A block of 1 MiB or more is reserved and committed on its own, so that
// freeing it gives the memory back to the system at once; smaller blocks
// come from the heap. (Large pages would need a privilege that a program
// seldom has.)

namespace {

constexpr size_t kMapFrom = size_t{1} << 20;
constexpr size_t kPage = size_t{64} << 10;  // the allocation granularity

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

}  // namespace

void* AllocateLarge(size_t bytes) {
    if (bytes < kMapFrom) {
        if (void* p = std::malloc(bytes ? bytes : 1)) return p;
        throw std::bad_alloc();
    }
    void* p = ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!p) throw std::bad_alloc();
    return p;
}

void FreeLarge(void* p, size_t bytes) noexcept {
    if (!p) return;
    if (bytes < kMapFrom)
        std::free(p);
    else
        ::VirtualFree(p, 0, MEM_RELEASE);
}

// Windows commits a block's pages at VirtualAlloc but still faults each in
// at its first write; it has no call to fault a range in ahead of a write.
void PopulateLarge(void*, size_t) noexcept {}

// The tail's pages are decommitted; the block stays one reservation, freed
// whole, so its size for FreeLarge does not change.
size_t ShrinkLarge(void* p, size_t bytes, size_t keep) noexcept {
    if (bytes < kMapFrom) return bytes;
    const size_t from = RoundUp(keep, kPage);
    const size_t to = RoundUp(bytes, kPage);
    if (from < to) ::VirtualFree(static_cast<char*>(p) + from, to - from, MEM_DECOMMIT);
    return bytes;
}

}  // namespace dizevar::platform
