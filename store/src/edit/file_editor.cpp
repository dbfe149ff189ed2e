// EditINI and RewriteINI: an edit of a file on the disk, from the read to
// the write under the file's lock, so that concurrent edits never lose one
// another's changes. Readers take no lock: the safe replace shows them the
// old file or the new one, whole.
#include <chrono>
#include <optional>
#include <string>

#include "dizevar/errors.h"
#include "dizevar/ini_editor.h"
#include "text/text_encoding.h"
#include "edit/bytes_editor.h"
#include "platform/file_error.h"
#include "file/saved_layout.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace dizevar {

namespace {

using Clock = std::chrono::steady_clock;

// Room for what the edits may add, so that the file's bytes are edited in
// the buffer they were read into.
size_t RoomToGrow(std::span<const TIniEdit> edits) {
    size_t room = 4096;  // line ends and blank lines
    for (const TIniEdit& e : edits) room += 4 * (e.section.size() + e.ident.size() + e.value.size()) + 16;
    return room;
}

// The whole file, with `room` to spare beyond its bytes.
std::string ReadWhole(const fs::path& path, size_t room) {
    platform::TInputFile in(path);
    const size_t size = static_cast<size_t>(in.Size().value_or(0));
    std::string bytes;
    bytes.reserve(size + room);
    bytes.resize(size);
    bytes.resize(in.Read(bytes.data(), size));
    // A file that tells no size, or one that grew meanwhile.
    char more[65536];
    while (const size_t n = in.Read(more, sizeof more)) bytes.append(more, n);
    return bytes;
}

// The editor on the file's bytes; its refusals name the file.
TEditResult EditBytes(std::string& bytes, std::span<const TIniEdit> edits, const fs::path& file, TIniReading reading) {
    try {
        return detail::EditBytesInPlace(bytes, edits, reading);
    } catch (const EEditError& e) {
        detail::ThrowFileError(detail::TFileVerb::Edit, file, e.what());
    }
}

std::chrono::milliseconds Left(Clock::time_point deadline) {
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()),
                    std::chrono::milliseconds(0));
}

}  // namespace

// A missing file is edited as an empty one and put in place only where
// still no file is; if another editor made one meanwhile, that one is
// edited instead, under its lock.
TEditResult EditINI(std::u16string_view path, std::span<const TIniEdit> edits, std::chrono::milliseconds lockWait,
                    TIniReading reading) {
    const fs::path file = platform::PathFromText(path);
    const Clock::time_point deadline = Clock::now() + lockWait;
    for (;;) {
        if (platform::NothingAt(file)) {
            std::string bytes;
            const TEditResult result = EditBytes(bytes, edits, file, reading);
            if (result.status != TEditStatus::Changed || platform::CreateFileIfMissing(file, bytes)) return result;
            continue;
        }
        std::optional<platform::TFileLock> lock;
        try {
            lock.emplace(platform::LockFile(file, Left(deadline)));
        } catch (const EFOpenError&) {
            if (platform::NothingAt(file) && Clock::now() < deadline) continue;  // removed meanwhile
            throw;
        }
        std::string bytes = ReadWhole(file, RoomToGrow(edits));
        const TEditResult result = EditBytes(bytes, edits, file, reading);
        if (result.status == TEditStatus::Changed) platform::ReplaceFile(file, bytes);
        return result;
    }
}

TEditPreview PreviewEditINI(std::u16string_view path, std::span<const TIniEdit> edits, TIniReading reading) {
    const fs::path file = platform::PathFromText(path);
    TEditPreview preview;
    if (!platform::NothingAt(file)) preview.before = ReadWhole(file, 0);
    preview.after.reserve(preview.before.size() + RoomToGrow(edits));
    preview.after = preview.before;
    preview.result = EditBytes(preview.after, edits, file, reading);
    if (preview.result.status != TEditStatus::Changed) preview.after.clear();
    return preview;
}

TEditStatus RewriteINI(std::u16string_view path, std::chrono::milliseconds lockWait) {
    const fs::path file = platform::PathFromText(path);
    const platform::TFileLock lock = platform::LockFile(file, lockWait);
    const std::string bytes = ReadWhole(file, 0);
    try {
        detail::CheckReadsAsText(bytes, detail::DetectEncoding(bytes));
    } catch (const EEditError& e) {
        detail::ThrowFileError(detail::TFileVerb::Edit, file, e.what());
    }
    // A file without lines leaves the store empty, whose layout is no bytes.
    const std::optional<detail::TSavedBytes> layout = detail::SavedLayoutOf(bytes);
    const std::string_view rewritten = layout ? layout->View() : std::string_view();
    if (rewritten == bytes) return TEditStatus::Unchanged;
    platform::ReplaceFile(file, rewritten);
    return TEditStatus::Changed;
}

}  // namespace dizevar
