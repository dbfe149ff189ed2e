// The store's queries and updates. Lookups walk from the end, so the first
// match found is the last occurrence, which is the one that wins.
#include "dizevar/zem_dizevar.h"

#include <stdexcept>
#include <string>

namespace dizevar {

namespace {

// Joins `count` names taken by `nameAt(i)` with one CR between each two.
template <class NameAt>
std::u16string JoinWithCR(size_t count, NameAt nameAt) {
    size_t total = count == 0 ? 0 : count - 1;
    for (size_t i = 0; i < count; ++i) total += nameAt(i).size();
    std::u16string out;
    out.reserve(total);
    for (size_t i = 0; i < count; ++i) {
        if (i != 0) out.push_back(u'\r');
        out.append(nameAt(i));
    }
    return out;
}

// The position of the last entry of `section` whose ident is `ident`, or -1.
int32_t LastIdentIn(const TSection& section, std::u16string_view ident) {
    for (size_t j = section.idents.size(); j-- > 0;)
        if (section.idents[j][0] == ident) return static_cast<int32_t>(j);
    return -1;
}

}  // namespace

TZemDIZEvar::TZemDIZEvar(TComponent* Owner) : TComponent(Owner) {}

TZemDIZEvar::TZemDIZEvar(TComponent* Owner, std::u16string_view /*DIZEvarPath*/, bool AutoSave)
    : TComponent(Owner), fAutoSave(AutoSave) {}

TZemDIZEvar::~TZemDIZEvar() = default;

int32_t TZemDIZEvar::SectionCount() const {
    return static_cast<int32_t>(fSections.size());
}

int32_t TZemDIZEvar::SectionExists(std::u16string_view Section) const {
    for (size_t i = fSections.size(); i-- > 0;)
        if (fSections[i].name == Section) return static_cast<int32_t>(i);
    return -1;
}

int32_t TZemDIZEvar::IdentCount(std::u16string_view Section) const {
    int32_t c = SectionExists(Section);
    return c < 0 ? 0 : static_cast<int32_t>(fSections[static_cast<size_t>(c)].idents.size());
}

// Where several sections share the name, only the last of them is searched,
// so ReadString and WriteString never touch an entry with another ident.
int32_t TZemDIZEvar::IdentExists(std::u16string_view Section, std::u16string_view Ident) const {
    int32_t c = SectionExists(Section);
    return c < 0 ? -1 : LastIdentIn(fSections[static_cast<size_t>(c)], Ident);
}

std::u16string TZemDIZEvar::SectionsToString() const {
    return JoinWithCR(fSections.size(),
                      [&](size_t i) -> const std::u16string& { return fSections[i].name; });
}

std::u16string TZemDIZEvar::IdentsToString(std::u16string_view Section) const {
    int32_t c = SectionExists(Section);
    if (c < 0) return {};
    const auto& idents = fSections[static_cast<size_t>(c)].idents;
    return JoinWithCR(idents.size(),
                      [&](size_t j) -> const std::u16string& { return idents[j][0]; });
}

std::u16string TZemDIZEvar::ReadString(std::u16string_view Section, std::u16string_view Ident) const {
    int32_t c = SectionExists(Section);
    if (c < 0) return {};
    const TSection& s = fSections[static_cast<size_t>(c)];
    int32_t j = LastIdentIn(s, Ident);
    return j < 0 ? std::u16string() : s.idents[static_cast<size_t>(j)][1];
}

void TZemDIZEvar::WriteString(std::u16string_view Section, std::u16string_view Ident,
                              std::u16string_view Value) {
    int32_t c = SectionExists(Section);
    if (c < 0) {
        fSections.push_back(TSection{std::u16string(Section), {}});
        c = static_cast<int32_t>(fSections.size() - 1);
    }
    TSection& s = fSections[static_cast<size_t>(c)];
    int32_t j = LastIdentIn(s, Ident);
    if (j < 0) {
        s.idents.push_back(TIdentPair{std::u16string(Ident), std::u16string(Value)});
    } else {
        s.idents[static_cast<size_t>(j)][1].assign(Value);
    }
}

size_t TZemDIZEvar::CheckedIndex(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= fSections.size())
        throw std::out_of_range("section index " + std::to_string(index) + " is outside 0.." +
                                std::to_string(static_cast<int64_t>(fSections.size()) - 1));
    return static_cast<size_t>(index);
}

TSection TZemDIZEvar::Section(int32_t index) const {
    return fSections[CheckedIndex(index)];
}

void TZemDIZEvar::SetSection(int32_t index, const TSection& value) {
    fSections[CheckedIndex(index)] = value;
}

}  // namespace dizevar
