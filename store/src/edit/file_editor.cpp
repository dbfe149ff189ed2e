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
#include "edit/file_editor.h"
#include "edit/rewrite_report.h"
#include "file/file_reader.h"
#include "platform/file_error.h"
#include "file/saved_layout.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace dizevar {

namespace {

using Clock = std::chrono::steady_clock;

// The whole file, with `room` to spare beyond its bytes.
std::string ReadWhole(platform::TEditedFile& in, size_t room) {
    return detail::ReadAll(in, static_cast<size_t>(in.Size()), room);
}

// The edit of the file's bytes; its refusals name the file.
TEditResult EditBytes(std::string& bytes, const detail::TBytesEdit& edit, const fs::path& file) {
    try {
        return edit(bytes);
    } catch (const EEditError& e) {
        detail::ThrowFileError(detail::TFileVerb::Edit, file, e.what());
    }
}

}  // namespace

// A missing file is edited as an empty one and put in place only where
// still no file is; if another editor made one meanwhile, that one is
// edited instead, under its lock. The file is found, locked, read and
// replaced as one open file; should the path lead to another file by the
// time of the replace, the edit starts over on that one.
// Room for what the edits may add, so that the file's bytes are edited in
// the buffer they were read into.
size_t detail::RoomToGrow(std::span<const TIniEdit> edits) {
    size_t room = 4096;  // line ends and blank lines
    for (const TIniEdit& e : edits) room += 4 * (e.section.size() + e.ident.size() + e.value.size()) + 16;
    return room;
}

TEditResult detail::EditFileBytes(const fs::path& file, const TBytesEdit& edit, size_t room,
                                  std::chrono::milliseconds lockWait) {
    const Clock::time_point deadline = Clock::now() + lockWait;
    for (;;) {
        std::optional<platform::TEditedFile> locked = platform::OpenForEdit(file, deadline, lockWait, true);
        if (!locked) {
            std::string bytes;
            const TEditResult result = EditBytes(bytes, edit, file);
            if (result.status != TEditStatus::Changed || platform::CreateFileIfMissing(file, bytes)) return result;
            continue;
        }
        std::string bytes = ReadWhole(*locked, room);
        const TEditResult result = EditBytes(bytes, edit, file);
        if (result.status != TEditStatus::Changed || locked->Replace(bytes)) return result;
    }
}

TEditResult EditINI(std::u16string_view path, std::span<const TIniEdit> edits, std::chrono::milliseconds lockWait,
                    TIniReading reading) {
    return detail::EditFileBytes(
        platform::PathFromText(path),
        [&](std::string& bytes) { return detail::EditBytesInPlace(bytes, edits, reading); }, detail::RoomToGrow(edits),
        lockWait);
}

TEditPreview PreviewEditINI(std::u16string_view path, std::span<const TIniEdit> edits, TIniReading reading) {
    const fs::path file = platform::PathFromText(path);
    TEditPreview preview;
    if (!platform::NothingAt(file)) preview.before = detail::ReadFileBytes(file);
    preview.after.reserve(preview.before.size() + detail::RoomToGrow(edits));
    preview.after = preview.before;
    preview.result = EditBytes(
        preview.after, [&](std::string& bytes) { return detail::EditBytesInPlace(bytes, edits, reading); }, file);
    if (preview.result.status != TEditStatus::Changed) preview.after.clear();
    return preview;
}

namespace {

// The layout the rewrite writes for a file's bytes: no bytes for a file
// without lines, whose store is empty. Throws EEditError naming `file` for
// bytes that give no line.
std::string RewrittenBytes(const std::string& bytes, const fs::path& file) {
    try {
        detail::CheckReadsAsText(bytes, detail::DetectEncoding(bytes));
    } catch (const EEditError& e) {
        detail::ThrowFileError(detail::TFileVerb::Edit, file, e.what());
    }
    const std::optional<detail::TSavedBytes> layout = detail::SavedLayoutOf(bytes);
    return layout ? std::string(layout->View()) : std::string();
}

}  // namespace

TRewritePreview PreviewRewriteINI(std::u16string_view path) {
    const fs::path file = platform::PathFromText(path);
    TRewritePreview preview;
    preview.before = detail::ReadFileBytes(file);
    preview.after = RewrittenBytes(preview.before, file);
    preview.report = detail::RewriteReportOf(preview.before, preview.after);
    preview.status = preview.after == preview.before ? TEditStatus::Unchanged : TEditStatus::Changed;
    if (preview.status != TEditStatus::Changed) preview.after.clear();
    return preview;
}

TEditStatus RewriteINI(std::u16string_view path, std::chrono::milliseconds lockWait) {
    const fs::path file = platform::PathFromText(path);
    const Clock::time_point deadline = Clock::now() + lockWait;
    for (;;) {
        platform::TEditedFile locked = *platform::OpenForEdit(file, deadline, lockWait, false);
        const std::string bytes = ReadWhole(locked, 0);
        const std::string rewritten = RewrittenBytes(bytes, file);
        if (rewritten == bytes) return TEditStatus::Unchanged;
        if (locked.Replace(rewritten)) return TEditStatus::Changed;
    }
}

}  // namespace dizevar
