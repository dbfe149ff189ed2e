#include "dizevar/text_writer.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "dizevar/errors.h"
#include "dizevar/utf.h"
#include "file_error.h"
#include "utf8_writer.h"

namespace fs = std::filesystem;

namespace dizevar {

namespace {

// Follows `path` while it is a symbolic link; a dangling link gives the path
// it points to, which the save then creates. Returns false after too many
// links (a loop), with errno ELOOP.
bool ResolveLinks(fs::path& path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string target(PATH_MAX, '\0');
        ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) return true;  // let open report what is wrong
        target.resize(static_cast<size_t>(n));
        fs::path next(target);
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    errno = ELOOP;
    return false;
}

// The file-creation mask, read without changing it.
mode_t CurrentUmask() {
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "Umask: %o", &mask) == 1) { found = true; break; }
        std::fclose(f);
        if (found) return static_cast<mode_t>(mask);
    }
    return 022;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void SyncFolder(const fs::path& folder) {
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    ::fsync(dfd);  // best effort: some file systems cannot sync a folder
    ::close(dfd);
}

}  // namespace

std::string EncodeText(std::u16string_view text) {
    std::string out;
    if (detail::IsAscii(text)) {
        out.resize(text.size());
        detail::NarrowAscii(text, out.data());
        return out;
    }
    out.resize(3 + 3 * text.size());
    std::memcpy(out.data(), "\xEF\xBB\xBF", 3);
    char* end = detail::WriteUtf8(text, out.data() + 3);
    out.resize(static_cast<size_t>(end - out.data()));
    return out;
}

void WriteFileAtomically(const fs::path& path, std::string_view bytes) {
    auto createError = [&](int errnum) {
        return EFCreateError(detail::FileErrorMessage("create", path, errnum));
    };
    auto writeError = [&](int errnum) {
        return EWriteError(detail::FileErrorMessage("write", path, errnum));
    };
    if (path.empty()) throw createError(ENOENT);

    fs::path target = path;
    if (!ResolveLinks(target)) throw createError(errno);

    struct stat old {};
    bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) throw createError(EISDIR);
    if (exists && ::access(target.c_str(), W_OK) != 0) throw createError(errno);
    if (!exists && errno != ENOENT) throw createError(errno);

    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) throw createError(errno);

    int err = 0;
    if (exists) {
        ::fchmod(fd, old.st_mode & 07777);
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) { /* not ours to give away */ }
    } else {
        ::fchmod(fd, 0666 & ~CurrentUmask());
    }
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        throw writeError(err);
    }
    SyncFolder(folder);
}

void WriteTextFile(const fs::path& path, std::u16string_view text) {
    WriteFileAtomically(path, EncodeText(text));
}

}  // namespace dizevar
