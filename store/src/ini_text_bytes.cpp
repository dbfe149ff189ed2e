#include "ini_text_bytes.h"

#include <cstring>

#include "ini_format.h"
#include "section_table.h"
#include "utf8_writer.h"

namespace dizevar::detail {

namespace {

// Calls put(text) for every piece of the INI text in order.
template <class Put>
void ForEachPiece(const TSectionTable& sections, Put put) {
    for (int32_t s = 0; s < sections.Count(); ++s) {
        PutSavedSection(
            sections.Name(s), static_cast<size_t>(sections.EntryCount(s)),
            [&](size_t j) { return sections.Ident(s, static_cast<int32_t>(j)); },
            [&](size_t j) { return sections.Value(s, static_cast<int32_t>(j)); }, put);
    }
}

}  // namespace

TBytes IniTextBytes(const TSectionTable& sections) {
    size_t units = 0;
    bool ascii = true;
    ForEachPiece(sections, [&](std::u16string_view t) {
        units += t.size();
        if (ascii) ascii = IsAscii(t);
    });
    if (ascii) {
        TBytes out(units);
        char* o = out.data();
        ForEachPiece(sections, [&](std::u16string_view t) { o = NarrowAscii(t, o); });
        out.SetSize(units);
        return out;
    }
    TBytes out(3 + 3 * units);  // no unit takes more than three bytes
    std::memcpy(out.data(), "\xEF\xBB\xBF", 3);
    char* o = out.data() + 3;
    // Every name, ident and value stands between ASCII pieces, so no
    // surrogate pair is split between two pieces.
    ForEachPiece(sections, [&](std::u16string_view t) { o = WriteUtf8(t, o); });
    out.SetSize(static_cast<size_t>(o - out.data()));
    return out;
}

}  // namespace dizevar::detail
