// The store's queries and updates. The section table answers every lookup
// as a walk over all positions would, with the last match winning.
#include "dizevar/zem_dizevar.h"

#include <stdexcept>
#include <string>

#include "table/section_table.h"

namespace dizevar {

namespace {

// Joins `count` names taken by `nameAt(i)` with one CR between each two.
template <class NameAt>
std::u16string JoinWithCR(int32_t count, NameAt nameAt) {
    size_t total = count <= 0 ? 0 : static_cast<size_t>(count) - 1;
    for (int32_t i = 0; i < count; ++i) total += nameAt(i).size();
    std::u16string out;
    out.reserve(total);
    for (int32_t i = 0; i < count; ++i) {
        if (i != 0) out.push_back(u'\r');
        out.append(nameAt(i));
    }
    return out;
}

}  // namespace

TZemDIZEvar::TZemDIZEvar(TComponent* Owner) : TComponent(Owner), fSections(std::make_unique<detail::TSectionTable>()) {}

TZemDIZEvar::TZemDIZEvar(TComponent* Owner, std::u16string_view /*DIZEvarPath*/, bool AutoSave)
    : TComponent(Owner), fSections(std::make_unique<detail::TSectionTable>()), fAutoSave(AutoSave) {}

TZemDIZEvar::~TZemDIZEvar() = default;

int32_t TZemDIZEvar::SectionCount() const { return fSections->Count(); }

int32_t TZemDIZEvar::SectionExists(std::u16string_view Section) const { return fSections->Find(Section); }

int32_t TZemDIZEvar::IdentCount(std::u16string_view Section) const {
    const int32_t c = fSections->Find(Section);
    return c < 0 ? 0 : fSections->EntryCount(c);
}

// Where several sections share the name, only the last of them is searched,
// so ReadString and WriteString never touch an entry with another ident.
int32_t TZemDIZEvar::IdentExists(std::u16string_view Section, std::u16string_view Ident) const {
    const int32_t c = fSections->Find(Section);
    return c < 0 ? -1 : fSections->FindIdent(c, Ident);
}

std::u16string TZemDIZEvar::SectionsToString() const {
    return JoinWithCR(fSections->Count(), [&](int32_t i) { return fSections->Name(i); });
}

std::u16string TZemDIZEvar::IdentsToString(std::u16string_view Section) const {
    const int32_t c = fSections->Find(Section);
    if (c < 0) return {};
    return JoinWithCR(fSections->EntryCount(c), [&](int32_t j) { return fSections->Ident(c, j); });
}

std::u16string TZemDIZEvar::ReadString(std::u16string_view Section, std::u16string_view Ident) const {
    const int32_t c = fSections->Find(Section);
    if (c < 0) return {};
    const int32_t j = fSections->FindIdent(c, Ident);
    return j < 0 ? std::u16string() : std::u16string(fSections->Value(c, j));
}

void TZemDIZEvar::WriteString(std::u16string_view Section, std::u16string_view Ident, std::u16string_view Value) {
    int32_t c = fSections->Find(Section);
    if (c < 0) c = fSections->AppendSection(Section);
    const int32_t j = fSections->FindIdent(c, Ident);
    if (j < 0)
        fSections->AppendEntry(c, Ident, Value);
    else
        fSections->SetValue(c, j, Value);
}

size_t TZemDIZEvar::CheckedIndex(int32_t index) const {
    if (index < 0 || index >= fSections->Count())
        throw std::out_of_range("section index " + std::to_string(index) + " is outside 0.." +
                                std::to_string(static_cast<int64_t>(fSections->Count()) - 1));
    return static_cast<size_t>(index);
}

TSection TZemDIZEvar::Section(int32_t index) const {
    return fSections->Materialise(static_cast<int32_t>(CheckedIndex(index)));
}

void TZemDIZEvar::SetSection(int32_t index, const TSection& value) {
    fSections->Replace(static_cast<int32_t>(CheckedIndex(index)), value);
}

}  // namespace dizevar
