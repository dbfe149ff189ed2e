/// \file
/// An INI file as a C++ value: UTF-8 texts, typed values, iteration in file
/// order, changes in memory and a lossless save.
///
///     auto doc = dizevar::TIniDocument::Load("php.ini");
///     int seconds = doc.GetOr("PHP", "max_execution_time", 30);
///     doc.Set("PHP", "memory_limit", "256M");
///     doc.Save();  // only that value's text changes in the file
///
/// Names are compared exactly (the same bytes) after the document's reading,
/// and the last of repeated sections and idents wins, as in the store. A
/// document is a value: copy it, move it, keep it in a container. Its const
/// members may be called from several threads at once.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "dizevar/errors.h"
#include "dizevar/export.h"
#include "dizevar/ini_editor.h"
#include "dizevar/ini_reading.h"
#include "dizevar/ini_values.h"

namespace dizevar {

namespace detail {
class TSectionTable;
struct TDocumentState;
}  // namespace detail

/// One entry of a section: its ident and value as the reading gives them.
/// It refers to its document's texts: valid until that document changes or goes.
class DIZEVAR_API TIniEntry {
public:
    /// Entry `Entry` of section `Section` of `Table`.
    TIniEntry(const detail::TSectionTable& Table, int32_t Section, int32_t Entry);
    /// The ident, as the reading gives it.
    std::string_view Ident() const { return fIdentShown ? std::string_view(*fIdentShown) : fIdent; }
    /// The value, as the reading gives it.
    std::string_view Value() const { return fValueShown ? std::string_view(*fValueShown) : fValue; }

private:
    std::string_view fIdent;
    std::string_view fValue;
    std::optional<std::string> fIdentShown;  ///< the ident as UTF-8, when the table's form differs
    std::optional<std::string> fValueShown;  ///< the value as UTF-8, when the table's form differs
};

/// An iterator over the items of a document's range, which it makes one by one when they are read.
template <class TItem, class TOwner>
class TIniIterator {
public:
    using iterator_category = std::input_iterator_tag;  ///< items are made, not referred to
    using value_type = TItem;                           ///< the item made
    using difference_type = std::ptrdiff_t;             ///< a distance between two positions
    using reference = TItem;                            ///< a fresh item
    /// No position.
    TIniIterator() = default;
    /// Position `At` of `Owner`.
    TIniIterator(const TOwner* Owner, size_t At) : fOwner(Owner), fAt(At) {}
    /// The item at this position.
    TItem operator*() const { return (*fOwner)[fAt]; }
    /// The next position.
    TIniIterator& operator++() {
        ++fAt;
        return *this;
    }
    /// The next position; the former returned.
    TIniIterator operator++(int) {
        TIniIterator before = *this;
        ++fAt;
        return before;
    }
    /// Whether both stand at the same position.
    bool operator==(const TIniIterator& Other) const { return fAt == Other.fAt; }

private:
    const TOwner* fOwner = nullptr;
    size_t fAt = 0;
};

/// One section as it stands in the file; a repeated name is a section of its own.
/// It refers to its document's texts: valid until that document changes or goes.
class DIZEVAR_API TIniSection {
public:
    /// The entries of a section, in file order, repeated idents included.
    class DIZEVAR_API TEntries {
    public:
        /// The entries of section `Section` of `Table`.
        TEntries(const detail::TSectionTable& Table, int32_t Section);
        /// How many.
        size_t size() const { return fCount; }
        /// Whether there is none.
        bool empty() const { return fCount == 0; }
        /// Entry `At`, from 0.
        TIniEntry operator[](size_t At) const { return TIniEntry(*fTable, fSection, static_cast<int32_t>(At)); }
        /// The first entry.
        TIniIterator<TIniEntry, TEntries> begin() const { return {this, 0}; }
        /// Past the last entry.
        TIniIterator<TIniEntry, TEntries> end() const { return {this, fCount}; }

    private:
        const detail::TSectionTable* fTable;
        int32_t fSection;
        size_t fCount;
    };

    /// Section `Section` of `Table`.
    TIniSection(const detail::TSectionTable& Table, int32_t Section);
    /// The name between the brackets of its header (as the reading gives it).
    std::string_view Name() const { return fNameShown ? std::string_view(*fNameShown) : fName; }
    /// Its entries in file order, repeated idents included.
    TEntries Entries() const { return TEntries(*fTable, fSection); }

private:
    const detail::TSectionTable* fTable;
    int32_t fSection;
    std::string_view fName;
    std::optional<std::string> fNameShown;  ///< the name as UTF-8, when the table's form differs
};

/// Every section of a document in file order, repeated sections included.
class DIZEVAR_API TIniSections {
public:
    /// The sections of `Table`; none for null.
    explicit TIniSections(const detail::TSectionTable* Table);
    /// How many.
    size_t size() const { return fCount; }
    /// Whether there is none.
    bool empty() const { return fCount == 0; }
    /// Section `At`, from 0.
    TIniSection operator[](size_t At) const { return TIniSection(*fTable, static_cast<int32_t>(At)); }
    /// The first section.
    TIniIterator<TIniSection, TIniSections> begin() const { return {this, 0}; }
    /// Past the last section.
    TIniIterator<TIniSection, TIniSections> end() const { return {this, fCount}; }

private:
    const detail::TSectionTable* fTable;
    size_t fCount;
};

/// An INI file in memory: its bytes, the sections its reading finds in them, and the changes made since it was read.
class DIZEVAR_API TIniDocument {
public:
    /// Reads the file at `Path`. Throws EFOpenError when it cannot be read
    /// (a missing file too).
    static TIniDocument Load(const std::filesystem::path& Path, TIniReading Reading = TIniReading::Common);
    /// As Load, but a missing file reads as empty; Save creates it once
    /// something was added.
    static TIniDocument Open(const std::filesystem::path& Path, TIniReading Reading = TIniReading::Common);
    /// A file's bytes in memory, in any encoding a file may have. Save needs
    /// a path: use SaveAs.
    static TIniDocument Parse(std::string_view Bytes, TIniReading Reading = TIniReading::Common);

    /// The value of `Ident` in the last section named `Section`, or nullopt.
    std::optional<std::string> Get(std::string_view Section, std::string_view Ident) const;
    /// The same read as T (bool, an integer type, double or std::string).
    /// Throws EValueError when the value is present but not of that type.
    template <class T>
    std::optional<T> Get(std::string_view Section, std::string_view Ident) const;
    /// The value read as T, or `Fallback` when the entry is missing. Throws
    /// EValueError as Get<T> does: a present but wrong value is an error.
    template <class T>
    T GetOr(std::string_view Section, std::string_view Ident, T Fallback) const;
    /// The value, or `Fallback` as a std::string when the entry is missing.
    std::string GetOr(std::string_view Section, std::string_view Ident, const char* Fallback) const;
    /// Every value of `Ident` in the last section named `Section`, in order.
    std::vector<std::string> GetAll(std::string_view Section, std::string_view Ident) const;
    /// Whether a section named `Section` exists.
    bool Has(std::string_view Section) const;
    /// Whether `Ident` exists in the last section named `Section`.
    bool Has(std::string_view Section, std::string_view Ident) const;
    /// Each section name once, in the order of first appearance.
    std::vector<std::string> SectionNames() const;
    /// Each ident of the last section named `Section` once, in the order of first appearance.
    std::vector<std::string> Idents(std::string_view Section) const;
    /// Every section in file order, repeated sections included; valid
    /// until the document changes or goes.
    TIniSections Sections() const;

    /// Sets the value of `Ident` in the last section named `Section`, adding
    /// the entry or the section when missing, as the editor does in this
    /// document's reading. Throws EEditError for a text the file cannot keep.
    void Set(std::string_view Section, std::string_view Ident, std::string_view Value);
    /// Sets a text value, as Set(Section, Ident, std::string_view) does.
    void Set(std::string_view Section, std::string_view Ident, const char* Value) {
        Set(Section, Ident, std::string_view(Value));
    }
    /// Sets a text value, as Set(Section, Ident, std::string_view) does.
    void Set(std::string_view Section, std::string_view Ident, const std::string& Value) {
        Set(Section, Ident, std::string_view(Value));
    }
    /// "true" or "false".
    void Set(std::string_view Section, std::string_view Ident, bool Value);
    /// Decimal.
    template <std::integral T>
    requires(!std::same_as<T, bool>) void Set(std::string_view Section, std::string_view Ident, T Value) {
        Set(Section, Ident, std::string_view(std::to_string(Value)));
    }
    /// The shortest text that reads back as exactly `Value`.
    void Set(std::string_view Section, std::string_view Ident, double Value);
    /// Removes `Ident` from the last section named `Section`; whether it was there.
    bool Delete(std::string_view Section, std::string_view Ident);
    /// Removes every section named `Section`; whether there was one.
    bool DeleteSection(std::string_view Section);

    /// The file's bytes with the changes made so far; every other byte as read.
    std::string_view Bytes() const;
    /// Applies the changes made since the load to the file as it is now,
    /// under the editor's lock, in one safe write: what another process
    /// changed meanwhile stays. Writes nothing when nothing changes.
    /// Afterwards the document holds the file as written. Throws the file
    /// errors of EditINI, and EEditError for a document that has no file.
    void Save();
    /// Writes Bytes() to `Path` safely (a new file, flushed, renamed over it).
    void SaveAs(const std::filesystem::path& Path) const;

    /// The reading the document was read in.
    TIniReading Reading() const { return fReading; }
    /// The file the document was read from and saves to; empty after Parse.
    const std::filesystem::path& Path() const { return fPath; }

private:
    TIniDocument(std::string Bytes, TIniReading Reading, std::filesystem::path Path);

    /// The table of the bytes; null when they hold no line.
    const detail::TSectionTable* Table() const;
    /// The last section named `Section`, or -1.
    int32_t Find(std::string_view Section) const;
    /// The value of `Ident` in the last section named `Section`, as UTF-8, or nullopt.
    std::optional<std::string> Find(std::string_view Section, std::string_view Ident) const;
    /// Applies `Edit` to the bytes; false when it found nothing.
    bool Apply(const TIniEdit& Edit);
    /// The document of `State`, whose table is read.
    TIniDocument(std::shared_ptr<const detail::TDocumentState> State, TIniReading Reading, std::filesystem::path Path);
    /// Reads the sections of `Bytes` into a new state, which the document then holds.
    void Reparse(std::string Bytes);
    [[noreturn]] void ThrowNotOfType(std::string_view Section, std::string_view Ident, const std::string& Value,
                                     const char* Type) const;

    std::shared_ptr<const detail::TDocumentState> fState;  ///< bytes and table, shared by copies
    TIniReading fReading;
    std::filesystem::path fPath;
    std::vector<TIniEdit> fChanges;  ///< since the load, for Save
};

template <class T>
std::optional<T> TIniDocument::Get(std::string_view Section, std::string_view Ident) const {
    std::optional<std::string> value = Find(Section, Ident);
    if (!value) return std::nullopt;
    if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (auto b = ParseBool(*value)) return b;
        ThrowNotOfType(Section, Ident, *value, "a boolean (true/false, yes/no, on/off, 1/0)");
    } else if constexpr (std::is_integral_v<T>) {
        if (auto n = ParseInteger<T>(*value)) return n;
        ThrowNotOfType(Section, Ident, *value, "an integer within the range of the type asked for");
    } else if constexpr (std::is_same_v<T, double>) {
        if (auto d = ParseDouble(*value)) return d;
        ThrowNotOfType(Section, Ident, *value, "a number");
    } else {
        static_assert(std::is_same_v<T, std::string>, "Get<T> takes bool, an integer type, double or std::string");
    }
}

template <class T>
T TIniDocument::GetOr(std::string_view Section, std::string_view Ident, T Fallback) const {
    if (std::optional<T> value = Get<T>(Section, Ident)) return *value;
    return Fallback;
}

}  // namespace dizevar
