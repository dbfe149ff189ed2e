// The document: a file's bytes, and the sections and entries that its
// reading finds in them, as UTF-8. Changes go through the lossless editor
// to the bytes, and the sections are read anew from its result, so that
// what the document answers is always what a load of Bytes() gives.
#include "dizevar/ini_document.h"

#include <algorithm>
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

TIniDocument::TIniDocument(std::string Bytes, TIniReading Reading, std::filesystem::path Path)
    : fBytes(std::move(Bytes)), fReading(Reading), fPath(std::move(Path)) {
    Reparse();
}

TIniDocument TIniDocument::Load(const std::filesystem::path& Path, TIniReading Reading) {
    return TIniDocument(detail::ReadFileBytes(Path), Reading, Path);
}

TIniDocument TIniDocument::Open(const std::filesystem::path& Path, TIniReading Reading) {
    if (platform::NothingAt(Path)) return TIniDocument(std::string(), Reading, Path);
    return Load(Path, Reading);
}

TIniDocument TIniDocument::Parse(std::string_view Bytes, TIniReading Reading) {
    return TIniDocument(std::string(Bytes), Reading, {});
}

// The sections are built once, here, and only read afterwards: that is what
// lets const members run from several threads.
void TIniDocument::Reparse() {
    detail::TSectionTable table;
    std::vector<TIniSection> sections;
    detail::TNameMap<size_t> last;
    if (detail::LoadSectionsFromBytes(fBytes, table, fReading)) {
        sections.reserve(static_cast<size_t>(table.Count()));
        for (int32_t s = 0; s < table.Count(); ++s) {
            TIniSection& section = sections.emplace_back(detail::GeneralisedToUtf8(table.Name(s)));
            const int32_t count = table.EntryCount(s);
            section.fEntries.reserve(static_cast<size_t>(count));
            for (int32_t j = 0; j < count; ++j) {
                section.fEntries.emplace_back(detail::GeneralisedToUtf8(table.Ident(s, j)),
                                              detail::GeneralisedToUtf8(table.Value(s, j)));
                section.fByIdent[section.fEntries.back().Ident()].push_back(static_cast<size_t>(j));
            }
            last[section.Name()] = sections.size() - 1;
        }
    }
    fSections = std::move(sections);
    fLastSection = std::move(last);
}

const TIniSection* TIniDocument::Find(std::string_view Section) const {
    const auto it = fLastSection.find(Section);
    return it == fLastSection.end() ? nullptr : &fSections[it->second];
}

const std::string* TIniDocument::Find(std::string_view Section, std::string_view Ident) const {
    const TIniSection* section = Find(Section);
    if (!section) return nullptr;
    const auto it = section->fByIdent.find(Ident);
    return it == section->fByIdent.end() ? nullptr : &section->fEntries[it->second.back()].Value();
}

std::optional<std::string> TIniDocument::Get(std::string_view Section, std::string_view Ident) const {
    const std::string* value = Find(Section, Ident);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

std::string TIniDocument::GetOr(std::string_view Section, std::string_view Ident, const char* Fallback) const {
    const std::string* value = Find(Section, Ident);
    return value ? *value : std::string(Fallback);
}

std::vector<std::string> TIniDocument::GetAll(std::string_view Section, std::string_view Ident) const {
    std::vector<std::string> values;
    const TIniSection* section = Find(Section);
    if (!section) return values;
    const auto it = section->fByIdent.find(Ident);
    if (it == section->fByIdent.end()) return values;
    for (size_t j : it->second) values.push_back(section->fEntries[j].Value());
    return values;
}

bool TIniDocument::Has(std::string_view Section) const { return Find(Section) != nullptr; }

bool TIniDocument::Has(std::string_view Section, std::string_view Ident) const {
    return Find(Section, Ident) != nullptr;
}

std::vector<std::string> TIniDocument::SectionNames() const {
    std::vector<std::string> names;
    for (const auto& [name, at] : fLastSection) names.push_back(name);
    // Each name once, in the order in which it first appears.
    std::unordered_map<std::string, size_t> first;
    for (size_t i = fSections.size(); i-- > 0;) first[fSections[i].Name()] = i;
    std::sort(names.begin(), names.end(),
              [&](const std::string& a, const std::string& b) { return first[a] < first[b]; });
    return names;
}

std::vector<std::string> TIniDocument::Idents(std::string_view Section) const {
    std::vector<std::string> idents;
    const TIniSection* section = Find(Section);
    if (!section) return idents;
    for (size_t j = 0; j < section->fEntries.size(); ++j) {
        const std::vector<size_t>& at = section->fByIdent.at(section->fEntries[j].Ident());
        if (at.front() == j) idents.push_back(section->fEntries[j].Ident());
    }
    return idents;
}

void TIniDocument::ThrowNotOfType(std::string_view Section, std::string_view Ident, const std::string& Value,
                                  const char* Type) const {
    throw EValueError("The value \"" + Value + "\" of \"" + std::string(Ident) + "\" in section \"" +
                      std::string(Section) + "\" is not " + Type);
}

bool TIniDocument::Apply(const TIniEdit& Edit) {
    const TEditedBytes edited = EditINIBytes(fBytes, {&Edit, 1}, fReading);
    if (edited.result.status == TEditStatus::NotFound) return false;
    fChanges.push_back(Edit);
    if (edited.result.status == TEditStatus::Changed) {
        fBytes = edited.bytes;
        Reparse();
    }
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
            return TEditResult{changed ? TEditStatus::Changed : TEditStatus::Unchanged, -1};
        },
        detail::RoomToGrow(fChanges), kEditLockWait);
    fBytes = std::move(written);
    fChanges.clear();
    Reparse();
}

void TIniDocument::SaveAs(const std::filesystem::path& Path) const { platform::ReplaceFile(Path, fBytes); }

}  // namespace dizevar
