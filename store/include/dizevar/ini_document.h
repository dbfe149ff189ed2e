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
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "dizevar/errors.h"
#include "dizevar/export.h"
#include "dizevar/ini_editor.h"
#include "dizevar/ini_reading.h"
#include "dizevar/ini_values.h"

namespace dizevar {

namespace detail {
/// Lets the maps of names be searched with a string_view, without a copy.
struct TNameHash {
    using is_transparent = void;
    size_t operator()(std::string_view Name) const noexcept { return std::hash<std::string_view>{}(Name); }
};
template <class T>
using TNameMap = std::unordered_map<std::string, T, TNameHash, std::equal_to<>>;
}  // namespace detail

/// One entry of a section: its ident and value as the reading gives them.
class DIZEVAR_API TIniEntry {
public:
    /// An entry of `Ident` and `Value`.
    TIniEntry(std::string Ident, std::string Value) : fIdent(std::move(Ident)), fValue(std::move(Value)) {}
    /// The ident, as the reading gives it.
    const std::string& Ident() const { return fIdent; }
    /// The value, as the reading gives it.
    const std::string& Value() const { return fValue; }

private:
    std::string fIdent;
    std::string fValue;
};

/// One section as it stands in the file; a repeated name is a section of its own.
class DIZEVAR_API TIniSection {
public:
    /// An empty section named `Name`.
    explicit TIniSection(std::string Name) : fName(std::move(Name)) {}
    /// The name between the brackets of its header (as the reading gives it).
    const std::string& Name() const { return fName; }
    /// Its entries in file order, repeated idents included.
    std::span<const TIniEntry> Entries() const { return fEntries; }

private:
    friend class TIniDocument;
    std::string fName;
    std::vector<TIniEntry> fEntries;
    detail::TNameMap<std::vector<size_t>> fByIdent;  ///< positions in fEntries, in order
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
    /// Every section in file order, repeated sections included.
    std::span<const TIniSection> Sections() const { return fSections; }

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
    const std::string& Bytes() const { return fBytes; }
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

    /// The section that answers for `Section` (the last of that name), or null.
    const TIniSection* Find(std::string_view Section) const;
    /// The value of `Ident` in the last section named `Section`, or null.
    const std::string* Find(std::string_view Section, std::string_view Ident) const;
    /// Applies `Edit` to the bytes; false when it found nothing.
    bool Apply(const TIniEdit& Edit);
    void Reparse();
    [[noreturn]] void ThrowNotOfType(std::string_view Section, std::string_view Ident, const std::string& Value,
                                     const char* Type) const;

    std::string fBytes;
    TIniReading fReading;
    std::filesystem::path fPath;
    std::vector<TIniSection> fSections;
    detail::TNameMap<size_t> fLastSection;  ///< name -> position in fSections
    std::vector<TIniEdit> fChanges;         ///< since the load, for Save
};

template <class T>
std::optional<T> TIniDocument::Get(std::string_view Section, std::string_view Ident) const {
    const std::string* value = Find(Section, Ident);
    if (!value) return std::nullopt;
    if constexpr (std::is_same_v<T, std::string>) {
        return *value;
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
