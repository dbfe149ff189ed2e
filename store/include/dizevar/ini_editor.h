/// \file
/// Lossless edits of INI files: values set, entries and sections deleted or
/// renamed in the file's own text, under a lock, with every other byte kept
/// as it was.
///
/// The file's lines are read in one of two readings (dizevar/ini_reading.h);
/// the exact one is the default. An edit changes only what it must: the value
/// of the entry it sets (exact: all after the first "="; common: the value's
/// own text, between the blanks around it), the name it renames (common: the
/// name's own text, between the blanks around it), the lines it adds or the
/// lines it deletes. Blank lines, comment lines, spacing, each line's own line end,
/// the byte-order mark (or its absence), the encoding and whatever follows a
/// NUL stay. Loading the edited file in the same reading gives exactly the
/// store that the same operations give on the store loaded from the original
/// (WriteString for a set; in the common reading a new section with the empty
/// name stands first, before the first header, and that section goes when
/// its last entry does).
///
/// In the common reading a new entry goes right after the last entry of its
/// section and takes the indentation and the blanks around "=" of the
/// section's last entry with "=" (else of the nearest such entry before it;
/// else it is written ident=value); an entry without "=" gets "=" and the
/// value likewise; an empty value is written right after "=", behind the
/// blanks that stand before "=". No "[]" header is ever written for the
/// section with the empty name: its entries stand before the first header.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "dizevar/errors.h"
#include "dizevar/export.h"
#include "dizevar/ini_reading.h"

namespace dizevar {

/// One operation of an edit.
struct DIZEVAR_API TIniEdit {
    /// What the operation does.
    enum class TKind { Set, DeleteEntry, DeleteSection, RenameSection, RenameIdent, AddSection };

    TKind kind = TKind::Set;    ///< what it does
    std::u16string section;     ///< the section it works on (the last of that name)
    std::u16string ident;       ///< Set, DeleteEntry and RenameIdent
    std::u16string value;       ///< Set
    bool existingOnly = false;  ///< Set: change an entry that exists, never add one
    /// Set: change the entry only when it exists and ReadString reads this
    /// value from it, checked under the same lock as the write; otherwise the
    /// edit is Mismatch and nothing is written.
    std::optional<std::u16string> expected;
    std::u16string newName;  ///< RenameSection, RenameIdent: the name it gives
    /// RenameSection, RenameIdent: when the new name is taken already (a
    /// section of that name, an entry of that ident in the section), rename
    /// anyway, so that the two join as a reader sees them (the last wins),
    /// instead of refusing the edit.
    bool force = false;

    /// Sets the value that ReadString(Section, Ident) reads, adding the entry
    /// (after the last non-blank line of the last section of that name; in
    /// the common reading after its last entry) or the section (at the end of
    /// the text) when missing, as WriteString does.
    static TIniEdit Set(std::u16string_view Section, std::u16string_view Ident, std::u16string_view Value);
    /// The same, but a missing section or entry makes the edit fail as not found.
    static TIniEdit SetExisting(std::u16string_view Section, std::u16string_view Ident, std::u16string_view Value);
    /// Removes every line of the ident in the last section of that name.
    static TIniEdit DeleteEntry(std::u16string_view Section, std::u16string_view Ident);
    /// Removes every section of that name, each from its header up to the
    /// next header; of the common reading's section before the first header,
    /// only the entry lines (its comments and blank lines stay).
    static TIniEdit DeleteSection(std::u16string_view Section);
    /// Adds an empty section of that name at the end of the text, as Set
    /// adds a missing one, unless a section of that name exists (in the
    /// common reading the section "" always does: it needs no header).
    static TIniEdit AddSection(std::u16string_view Section);
    /// Renames every section of that name: only the name's text in each
    /// header changes (the brackets, the blanks around the name in the
    /// common reading and the rest of the line stay). Refused (EEditError)
    /// when a section is named `NewName` already, unless `force` is set. The
    /// common reading's section with the empty name has no header (its
    /// entries stand before the first one, and no "[]" is ever written), so
    /// there a rename from or to the empty name is refused.
    static TIniEdit RenameSection(std::u16string_view Section, std::u16string_view NewName);
    /// Renames every entry of the ident in the last section of that name:
    /// only the ident's text changes (the blanks around it in the common
    /// reading, "=" and the value stay; a line without "=" gets one after
    /// the new ident in the exact reading, where all of it is the value, and
    /// in the common reading when the new ident is empty, so that it stays an
    /// entry). Refused (EEditError) when that section
    /// has an entry of `NewIdent` already, unless `force` is set.
    static TIniEdit RenameIdent(std::u16string_view Section, std::u16string_view Ident, std::u16string_view NewIdent);
};

/// What an edit did.
enum class TEditStatus {
    Changed,    ///< the operations changed the text; the new file was written
    Unchanged,  ///< every value already was as asked; nothing was written
    NotFound,   ///< an operation found nothing to change, delete or rename; nothing was written
    Mismatch,   ///< a set's entry was missing or did not hold its expected value; nothing was written
};

/// What an edit did, and which operation found nothing or another value.
struct TEditResult {
    TEditStatus status = TEditStatus::Unchanged;  ///< what the edit did
    int32_t notFound = -1;  ///< NotFound, Mismatch: the position of the operation that found nothing or another value
    /// Mismatch: the value the entry holds, as ReadString reads it; nullopt when the entry is missing.
    std::optional<std::u16string> current;
};

/// How long an edit waits for another editor of the same file by default.
inline constexpr std::chrono::milliseconds kEditLockWait{10000};

/// The bytes of an INI file after an edit; `bytes` holds the new file only when Changed.
struct TEditedBytes {
    TEditResult result;  ///< what the edit did
    std::string bytes;   ///< the new file, when Changed
};

/// Applies `Edits` in order to the INI file whose bytes are `Bytes`, its
/// lines read in `Reading`. All or nothing: when one operation finds
/// nothing, the result is NotFound and no bytes are given. Throws EEditError
/// (dizevar/errors.h), also for a set or a rename whose texts the file would
/// read back as something else in `Reading` (FindUnkeptText in
/// dizevar/ini_rules.h).
DIZEVAR_API TEditedBytes EditINIBytes(std::string_view Bytes, std::span<const TIniEdit> Edits,
                                      TIniReading Reading = TIniReading::Exact);

/// Applies `Edits` in order to the INI file at `Path`, read in `Reading`, and writes it once,
/// safely (a new file beside it, flushed, renamed over it; mode, owner and
/// symbolic links kept). The file stays locked against other edits from the
/// read to the write; waits up to `LockWait` for another editor. A missing
/// file reads as an empty one and is created only when an operation adds
/// something (its folder must exist). Throws EEditError, EFOpenError,
/// EFCreateError, EWriteError, or EFLockError when the wait runs out.
DIZEVAR_API TEditResult EditINI(std::u16string_view Path, std::span<const TIniEdit> Edits,
                                std::chrono::milliseconds LockWait = kEditLockWait,
                                TIniReading Reading = TIniReading::Exact);

/// What EditINI would make of the file at `Path`: its bytes now and, when
/// the result is Changed, the bytes the edit would write. Nothing is written
/// and no lock is taken (the safe replace shows a reader the old file or the
/// new one, whole). A missing file reads as an empty one. Throws as EditINI
/// does, but never EFCreateError, EWriteError or EFLockError.
struct TEditPreview {
    TEditResult result;  ///< what the edit would do
    std::string before;  ///< the file's bytes now
    std::string after;   ///< the bytes the edit would write, when Changed
};
/// Previews the edit of `Edits` on the file at `Path`, writing nothing.
DIZEVAR_API TEditPreview PreviewEditINI(std::u16string_view Path, std::span<const TIniEdit> Edits,
                                        TIniReading Reading = TIniReading::Exact);

/// Rewrites the INI file at `Path` in the store's own layout, as LoadINI then
/// SaveINI would: what the store does not hold (lines before the first
/// header, blank lines, the line ends, the encoding) is dropped. Locked and
/// written as EditINI is; a file already in that layout is not written.
/// Throws EEditError for a file that holds bytes but no line, and the file
/// errors as EditINI does (a missing file is an EFOpenError).
DIZEVAR_API TEditStatus RewriteINI(std::u16string_view Path, std::chrono::milliseconds LockWait = kEditLockWait);

/// What a rewrite in the store's layout drops or changes of a file, counted.
struct TRewriteReport {
    size_t linesBeforeFirstSection = 0;  ///< lines before the first header, which no section holds
    size_t blankLines = 0;               ///< empty lines, but for the one the layout ends each section with
    size_t commentsMadeEntries = 0;      ///< comment lines without "=", written as entries ("=; note")
    size_t lineEndsChanged = 0;          ///< kept lines whose line end is not CR LF, or that have none
    bool encodingChanged = false;        ///< the encoding or its byte-order mark changes
};

/// What RewriteINI would make of a file, writing nothing.
struct TRewritePreview {
    TEditStatus status = TEditStatus::Unchanged;  ///< Changed when a rewrite would write the file
    std::string before;                           ///< the file's bytes now
    std::string after;                            ///< the bytes a rewrite would write, when Changed
    TRewriteReport report;                        ///< what it would drop or change
};

/// Previews RewriteINI on the file at `Path`: nothing is written and no lock
/// is taken. Throws as RewriteINI does, but never EFCreateError, EWriteError
/// or EFLockError.
DIZEVAR_API TRewritePreview PreviewRewriteINI(std::u16string_view Path);

}  // namespace dizevar
