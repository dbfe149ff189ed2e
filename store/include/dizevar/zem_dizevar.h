/// \file
/// TZemDIZEvar: an INI text held in memory as ordered sections of ordered
/// ident=value entries.
///
/// Names are compared exactly (same UTF-16 code units, no case folding, no
/// trimming); where a name occurs more than once, the last occurrence wins.
/// Absence is reported by values: -1 for a position, 0 for a count, the
/// empty text for a value or a list of names. Everything handed out is a copy.
/// Threads: the const calls (the queries, Section, FilePath) may run on
/// several threads at once; the first use of a section lists its entries
/// and builds its index, and the first lookup by name indexes the names,
/// each under a lock, and later lookups take no lock. Every other call (a load,
/// a save, a write) needs the store to itself: no other call may run on it
/// meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "dizevar/component.h"
#include "dizevar/export.h"
#include "dizevar/ini_reading.h"
#include "dizevar/section.h"

namespace dizevar {

namespace detail {
class TSectionTable;
}

/// A handler called with the component that raised the event.
using TNotifyEvent = std::function<void(TComponent* Sender)>;

/// The store: an INI text in memory as ordered sections of ordered ident=value entries.
class DIZEVAR_API TZemDIZEvar : public TComponent {
public:
    /// An empty store owned by `Owner` (none when null).
    explicit TZemDIZEvar(TComponent* Owner);
    /// The same; `DIZEvarPath` is not read, `AutoSave` is kept but never acted on.
    TZemDIZEvar(TComponent* Owner, std::u16string_view DIZEvarPath, bool AutoSave);
    /// Saves nothing, whatever AutoSave says.
    ~TZemDIZEvar() override;

    /// Replaces the store with the INI file's sections when it has at least one
    /// line; an empty path does nothing. Throws EFOpenError. The file is read
    /// exactly (TIniReading::Exact); ReadINI (dizevar/text_reader.h) reads it
    /// in the common reading.
    void LoadINI(std::u16string_view DIZEvarPath);
    /// Writes the store as INI text; an empty path means the last loaded file.
    /// Throws EEditError, writing nothing, when the store holds a text that
    /// the file would read back as something else (see FindUnkeptText in
    /// dizevar/ini_rules.h); EFCreateError or EWriteError when the file cannot
    /// be written, and the old file stays whole then. The file is replaced
    /// under the editors' lock (see EditINI), waiting up to kEditLockWait for
    /// an editor to finish; EFLockError when the wait runs out.
    void SaveINI(std::u16string_view DIZEvarPath);

    /// The number of sections.
    int32_t SectionCount() const;
    /// The position of the last section named `Section`, or -1.
    int32_t SectionExists(std::u16string_view Section) const;
    /// The number of entries of the section named `Section`, or 0.
    int32_t IdentCount(std::u16string_view Section) const;
    /// The position of the last entry `Ident` in the section named `Section`, or -1.
    int32_t IdentExists(std::u16string_view Section, std::u16string_view Ident) const;
    /// All section names, each two separated by one CR.
    std::u16string SectionsToString() const;
    /// The idents of the section named `Section`, each two separated by one CR.
    std::u16string IdentsToString(std::u16string_view Section) const;
    /// The value of the entry, or the empty text.
    std::u16string ReadString(std::u16string_view Section, std::u16string_view Ident) const;
    /// Sets the entry's value, appending the section and the entry when missing.
    void WriteString(std::u16string_view Section, std::u16string_view Ident, std::u16string_view Value);

    /// A copy of the section at `Index`; throws std::out_of_range outside 0..SectionCount-1.
    TSection Section(int32_t Index) const;
    /// Replaces the section at `Index` by a copy of `Value`; throws std::out_of_range likewise.
    void SetSection(int32_t Index, const TSection& Value);

    /// The path of the last file a load read lines from, as it was passed.
    const std::u16string& FilePath() const { return fFilePath; }
    /// The AutoSave flag of the constructor.
    bool AutoSave() const { return fAutoSave; }

    /// Assignable by the owner; the store itself never calls it.
    TNotifyEvent OnUpdate;

private:
    friend DIZEVAR_API void ReadINI(TZemDIZEvar& Store, std::u16string_view Path, TIniReading Reading);

    /// LoadINI in `reading`.
    void Load(std::u16string_view path, TIniReading reading);
    /// `Index` as a vector position; throws std::out_of_range outside the store.
    size_t CheckedIndex(int32_t Index) const;

    std::unique_ptr<detail::TSectionTable> fSections;  ///< never null
    bool fAutoSave = false;
    std::u16string fFilePath;
};

}  // namespace dizevar
