// The document: a file's bytes, and the sections and entries that its
// reading finds in them, as UTF-8. Changes go through the lossless editor
// to the bytes, and the sections are read anew from its result, so that
// what the document answers is always what a load of Bytes() gives.
#include "dizevar/ini_document.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "dizevar/utf.h"
#include "edit/bytes_editor.h"
#include "edit/file_editor.h"
#include "file/file_reader.h"
#include "file/load_sections.h"
#include "platform/file_error.h"
#include "platform/platform.h"
#include "table/section_table.h"
#include "text/utf8.h"

namespace dizevar {

namespace {

namespace fs = std::filesystem;

// A name or value of the caller's as the editor takes it; a text that is
// not UTF-8 cannot be written without loss.
std::u16string EditText(std::string_view text, const char* what) {
    std::optional<std::u16string> units = Utf8ToUtf16(text);
    if (!units) throw EEditError(std::string("The ") + what + " is not well-formed UTF-8");
    return std::move(*units);
}

}  // namespace

// The bytes and the table read from them, made once and only read
// afterwards: copies of a document share them, and a change makes a new one.
struct detail::TDocumentState {
    // The bytes: a file's as read, or a string of them.
    TRawText read;
    std::string given;
    std::string_view bytes;
    // After the bytes, which it may refer to, so that it goes first.
    TSectionTable table;
    bool hasLines = false;

    // Reads the table of `bytes`, kept as they are, in `reading`.
    void ReadTable(TIniReading reading) { hasLines = LoadSectionsOverBytes(bytes, table, reading); }
};

namespace {

// Whether the text `form` of `table` holds a lone surrogate: a table that
// can hold none is not scanned.
bool HoldsLoneSurrogate(const detail::TSectionTable& table, std::string_view form) {
    return table.MayHoldLoneSurrogates() && detail::HoldsLoneSurrogate(form);
}

// The UTF-8 of a text of the table, when it differs from the table's form:
// only a text that holds a lone surrogate is converted.
std::optional<std::string> ShownIfOther(const detail::TSectionTable& table, std::string_view form) {
    if (!HoldsLoneSurrogate(table, form)) return std::nullopt;
    return detail::GeneralisedToUtf8(form);
}

// The UTF-8 of a text of the table, as a string of its own.
std::string ShownCopy(const detail::TSectionTable& table, std::string_view form) {
    return HoldsLoneSurrogate(table, form) ? detail::GeneralisedToUtf8(form) : std::string(form);
}

// Whether a name asked for may be one that the table holds with a lone
// surrogate, shown as U+FFFD; only then is a miss of the index checked by
// a walk.
bool MayNameLoneSurrogate(std::string_view name) { return name.find("\xEF\xBF\xBD") != std::string_view::npos; }

// Whether the text `form` of the table is shown as `name`.
bool ShownAs(const detail::TSectionTable& table, std::string_view form, std::string_view name) {
    return form == name || (HoldsLoneSurrogate(table, form) && detail::GeneralisedToUtf8(form) == name);
}

// The last entry of section `s` whose ident is shown as `ident`, or -1.
int32_t FindShownIdent(const detail::TSectionTable& table, int32_t s, std::string_view ident) {
    const int32_t j = table.FindIdent(s, ident);
    if (j >= 0 || !table.MayHoldLoneSurrogates() || !MayNameLoneSurrogate(ident)) return j;
    for (int32_t k = table.EntryCount(s); k-- > 0;)
        if (ShownAs(table, table.Ident(s, k), ident)) return k;
    return -1;
}

}  // namespace

TIniEntry::TIniEntry(const detail::TSectionTable& Table, int32_t Section, int32_t Entry)
    : fIdent(Table.Ident(Section, Entry)),
      fValue(Table.Value(Section, Entry)),
      fIdentShown(ShownIfOther(Table, fIdent)),
      fValueShown(ShownIfOther(Table, fValue)) {}

TIniSection::TEntries::TEntries(const detail::TSectionTable& Table, int32_t Section)
    : fTable(&Table), fSection(Section), fCount(static_cast<size_t>(Table.EntryCount(Section))) {}

TIniSection::TIniSection(const detail::TSectionTable& Table, int32_t Section)
    : fTable(&Table), fSection(Section), fName(Table.Name(Section)), fNameShown(ShownIfOther(Table, fName)) {
    // Sections are mostly visited in order.
    Table.PrefetchName(Section + 8);
}

TIniSections::TIniSections(const detail::TSectionTable* Table)
    : fTable(Table), fCount(Table ? static_cast<size_t>(Table->Count()) : 0) {}

TIniDocument::TIniDocument(std::string Bytes, TIniReading Reading, std::filesystem::path Path)
    : fReading(Reading), fPath(std::move(Path)) {
    Reparse(std::move(Bytes));
}

TIniDocument::TIniDocument(std::shared_ptr<const detail::TDocumentState> State, TIniReading Reading,
                           std::filesystem::path Path)
    : fState(std::move(State)), fReading(Reading), fPath(std::move(Path)) {}

// The file's bytes are read once, into the buffer that the table then
// refers to: a large file is in memory once.
TIniDocument TIniDocument::Load(const std::filesystem::path& Path, TIniReading Reading) {
    auto state = std::make_shared<detail::TDocumentState>();
    state->read = detail::ReadRawFile(Path, detail::TRawLayout::AtStart);
    state->bytes = std::string_view(reinterpret_cast<const char*>(state->read.bytes), state->read.size);
    state->ReadTable(Reading);
    return TIniDocument(std::move(state), Reading, Path);
}

TIniDocument TIniDocument::Open(const std::filesystem::path& Path, TIniReading Reading) {
    if (platform::NothingAt(Path)) return TIniDocument(std::string(), Reading, Path);
    return Load(Path, Reading);
}

TIniDocument TIniDocument::Parse(std::string_view Bytes, TIniReading Reading) {
    return TIniDocument(std::string(Bytes), Reading, {});
}

// The table is built here and only read afterwards, and its lookups guard
// the indexes they build: that is what lets const members run from several
// threads. Nothing is copied per entry: the queries read the table's texts.
void TIniDocument::Reparse(std::string Bytes) {
    auto state = std::make_shared<detail::TDocumentState>();
    state->given = std::move(Bytes);
    state->bytes = state->given;
    state->ReadTable(fReading);
    fState = std::move(state);
}

std::string_view TIniDocument::Bytes() const { return fState ? fState->bytes : std::string_view(); }

const detail::TSectionTable* TIniDocument::Table() const {
    return fState && fState->hasLines ? &fState->table : nullptr;
}

TIniSections TIniDocument::Sections() const { return TIniSections(Table()); }

int32_t TIniDocument::Find(std::string_view Section) const {
    const detail::TSectionTable* table = Table();
    if (!table) return -1;
    const int32_t s = table->Find(Section);
    if (s >= 0 || !table->MayHoldLoneSurrogates() || !MayNameLoneSurrogate(Section)) return s;
    for (int32_t k = table->Count(); k-- > 0;)
        if (ShownAs(*table, table->Name(k), Section)) return k;
    return -1;
}

std::optional<std::string> TIniDocument::Find(std::string_view Section, std::string_view Ident) const {
    const int32_t s = Find(Section);
    if (s < 0) return std::nullopt;
    const detail::TSectionTable& table = *Table();
    const int32_t j = FindShownIdent(table, s, Ident);
    if (j < 0) return std::nullopt;
    return ShownCopy(table, table.Value(s, j));
}

std::optional<std::string> TIniDocument::Get(std::string_view Section, std::string_view Ident) const {
    return Find(Section, Ident);
}

std::string TIniDocument::GetOr(std::string_view Section, std::string_view Ident, const char* Fallback) const {
    std::optional<std::string> value = Find(Section, Ident);
    return value ? std::move(*value) : std::string(Fallback);
}

std::vector<std::string> TIniDocument::GetAll(std::string_view Section, std::string_view Ident) const {
    std::vector<std::string> values;
    const int32_t s = Find(Section);
    if (s < 0) return values;
    const detail::TSectionTable& table = *Table();
    for (int32_t j = 0; j < table.EntryCount(s); ++j)
        if (ShownAs(table, table.Ident(s, j), Ident)) values.push_back(ShownCopy(table, table.Value(s, j)));
    return values;
}

bool TIniDocument::Has(std::string_view Section) const { return Find(Section) >= 0; }

bool TIniDocument::Has(std::string_view Section, std::string_view Ident) const {
    const int32_t s = Find(Section);
    return s >= 0 && FindShownIdent(*Table(), s, Ident) >= 0;
}

std::vector<std::string> TIniDocument::SectionNames() const {
    std::vector<std::string> names;
    const detail::TSectionTable* table = Table();
    if (!table) return names;
    // Each name at its first section: the set of names seen so far.
    std::unordered_set<std::string> seen;
    for (int32_t s = 0; s < table->Count(); ++s) {
        std::string name = ShownCopy(*table, table->Name(s));
        if (seen.insert(name).second) names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> TIniDocument::Idents(std::string_view Section) const {
    std::vector<std::string> idents;
    const int32_t s = Find(Section);
    if (s < 0) return idents;
    const detail::TSectionTable& table = *Table();
    std::unordered_set<std::string> seen;
    for (int32_t j = 0; j < table.EntryCount(s); ++j) {
        std::string ident = ShownCopy(table, table.Ident(s, j));
        if (seen.insert(ident).second) idents.push_back(std::move(ident));
    }
    return idents;
}

void TIniDocument::ThrowNotOfType(std::string_view Section, std::string_view Ident, const std::string& Value,
                                  const char* Type) const {
    throw EValueError("The value \"" + Value + "\" of \"" + std::string(Ident) + "\" in section \"" +
                      std::string(Section) + "\" is not " + Type);
}

bool TIniDocument::Apply(const TIniEdit& Edit) {
    TEditedBytes edited = EditINIBytes(Bytes(), {&Edit, 1}, fReading);
    if (edited.result.status == TEditStatus::NotFound) return false;
    fChanges.push_back(Edit);
    if (edited.result.status == TEditStatus::Changed) Reparse(std::move(edited.bytes));
    return true;
}

void TIniDocument::Set(std::string_view Section, std::string_view Ident, std::string_view Value) {
    Apply(TIniEdit::Set(EditText(Section, "section name"), EditText(Ident, "ident"), EditText(Value, "value")));
}

void TIniDocument::Set(std::string_view Section, std::string_view Ident, bool Value) {
    Set(Section, Ident, std::string_view(Value ? "true" : "false"));
}

void TIniDocument::Set(std::string_view Section, std::string_view Ident, double Value) {
    Set(Section, Ident, std::string_view(FormatDouble(Value)));
}

bool TIniDocument::Delete(std::string_view Section, std::string_view Ident) {
    if (!Has(Section, Ident)) return false;
    return Apply(TIniEdit::DeleteEntry(EditText(Section, "section name"), EditText(Ident, "ident")));
}

bool TIniDocument::DeleteSection(std::string_view Section) {
    if (!Has(Section)) return false;
    return Apply(TIniEdit::DeleteSection(EditText(Section, "section name")));
}

// The changes are made again on the file as it is now, one by one: a
// delete of what another process deleted meanwhile finds nothing, which is
// no failure, and what that process changed elsewhere stays.
void TIniDocument::Save() {
    if (fPath.empty()) throw EEditError("The document was parsed from bytes and has no file: use SaveAs");
    if (fChanges.empty()) return;
    std::string written;
    detail::EditFileBytes(
        fPath,
        [&](std::string& bytes) {
            std::string current = bytes;
            for (const TIniEdit& change : fChanges) {
                // The editor leaves the bytes undefined when it changes nothing.
                std::string next = current;
                if (detail::EditBytesInPlace(next, {&change, 1}, fReading).status == TEditStatus::Changed)
                    current = std::move(next);
            }
            written = current;
            const bool changed = current != bytes;
            bytes = std::move(current);
            return TEditResult{changed ? TEditStatus::Changed : TEditStatus::Unchanged, -1, std::nullopt};
        },
        detail::RoomToGrow(fChanges), kEditLockWait);
    fChanges.clear();
    Reparse(std::move(written));
}

void TIniDocument::SaveAs(const std::filesystem::path& Path) const { platform::ReplaceFile(Path, Bytes()); }

}  // namespace dizevar
