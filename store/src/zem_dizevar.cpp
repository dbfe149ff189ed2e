// The store's queries and updates. The section table answers every lookup
// as a walk over all positions would, with the last match winning. The
// table keeps its texts in generalised UTF-8 (text/utf8.h): the UTF-16 texts
// of these calls are converted here, on their way in and out.
#include "dizevar/zem_dizevar.h"

#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include "table/section_table.h"
#include "text/utf8.h"

namespace dizevar {

namespace {

// The table's form of a text the caller passed, on the stack when it is
// short (names usually are), so that a lookup allocates nothing.
class TForm {
public:
    explicit TForm(std::u16string_view text) {
        char* out = fShort;
        if (detail::MaxUtf8Bytes(text.size()) > sizeof fShort) {
            fLong.reset(new char[detail::MaxUtf8Bytes(text.size())]);
            out = fLong.get();
        }
        // Names are mostly ASCII, which narrows without the general loop.
        const size_t ascii = detail::NarrowAsciiPrefix(text.data(), text.size(), out);
        char* end = out + ascii;
        if (ascii != text.size()) end = detail::WriteUtf8<true>(text.substr(ascii), end);
        fView = {out, static_cast<size_t>(end - out)};
    }
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    operator std::string_view() const { return fView; }

private:
    char fShort[240];
    std::unique_ptr<char[]> fLong;  // a long text's form: a pointer costs less to set up than a string
    std::string_view fView;
};

// Appends the UTF-16 text of the table's `form` to `out`.
void AppendText(std::u16string& out, std::string_view form) {
    const size_t used = out.size();
    out.resize(used + (form.size() < detail::kMeasureFrom ? form.size() : detail::GeneralisedUtf16Length(form)));
    out.resize(used + detail::ReadGeneralisedUtf8(reinterpret_cast<const unsigned char*>(form.data()), form.size(),
                                                  out.data() + used));
}

// The UTF-16 text of the table's `form`. A short one is converted on the
// stack and copied once, so that the string is not first filled with zeros.
std::u16string TextOf(std::string_view form) {
    char16_t units[256];
    if (form.size() > std::size(units)) {
        std::u16string out;
        AppendText(out, form);
        return out;
    }
    const size_t n =
        detail::ReadGeneralisedUtf8(reinterpret_cast<const unsigned char*>(form.data()), form.size(), units);
    return std::u16string(units, n);
}

// Joins `count` names taken by `nameAt(i)` with one CR between each two.
template <class NameAt>
std::u16string JoinWithCR(int32_t count, NameAt nameAt) {
    size_t total = count <= 0 ? 0 : static_cast<size_t>(count) - 1;
    for (int32_t i = 0; i < count; ++i) total += nameAt(i).size();
    std::u16string out;
    out.reserve(total);
    for (int32_t i = 0; i < count; ++i) {
        if (i != 0) out.push_back(u'\r');
        AppendText(out, nameAt(i));
    }
    return out;
}

}  // namespace

TZemDIZEvar::TZemDIZEvar(TComponent* Owner) : TComponent(Owner), fSections(std::make_unique<detail::TSectionTable>()) {}

TZemDIZEvar::TZemDIZEvar(TComponent* Owner, std::u16string_view /*DIZEvarPath*/, bool AutoSave)
    : TComponent(Owner), fSections(std::make_unique<detail::TSectionTable>()), fAutoSave(AutoSave) {}

TZemDIZEvar::~TZemDIZEvar() = default;

int32_t TZemDIZEvar::SectionCount() const { return fSections->Count(); }

int32_t TZemDIZEvar::SectionExists(std::u16string_view Section) const { return fSections->Find(TForm(Section)); }

int32_t TZemDIZEvar::IdentCount(std::u16string_view Section) const {
    const int32_t c = fSections->Find(TForm(Section));
    return c < 0 ? 0 : fSections->EntryCount(c);
}

// Where several sections share the name, only the last of them is searched,
// so ReadString and WriteString never touch an entry with another ident.
int32_t TZemDIZEvar::IdentExists(std::u16string_view Section, std::u16string_view Ident) const {
    const int32_t c = fSections->Find(TForm(Section));
    return c < 0 ? -1 : fSections->FindIdent(c, TForm(Ident));
}

std::u16string TZemDIZEvar::SectionsToString() const {
    return JoinWithCR(fSections->Count(), [&](int32_t i) { return fSections->Name(i); });
}

std::u16string TZemDIZEvar::IdentsToString(std::u16string_view Section) const {
    const int32_t c = fSections->Find(TForm(Section));
    if (c < 0) return {};
    return JoinWithCR(fSections->EntryCount(c), [&](int32_t j) { return fSections->Ident(c, j); });
}

std::u16string TZemDIZEvar::ReadString(std::u16string_view Section, std::u16string_view Ident) const {
    const int32_t c = fSections->Find(TForm(Section));
    if (c < 0) return {};
    const auto form = fSections->FindValue(c, TForm(Ident));
    return form ? TextOf(*form) : std::u16string();
}

void TZemDIZEvar::WriteString(std::u16string_view Section, std::u16string_view Ident, std::u16string_view Value) {
    const TForm section(Section);
    int32_t c = fSections->Find(section);
    if (c < 0) c = fSections->AppendSection(section);
    fSections->WriteValue(c, TForm(Ident), TForm(Value));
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
