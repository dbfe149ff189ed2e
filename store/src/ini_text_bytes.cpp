#include "ini_text_bytes.h"

#include <cstring>

#include "section_table.h"
#include "utf8_writer.h"

namespace dizevar::detail {

namespace {

// Calls put(text) for every piece of the INI text in order.
template <class Put>
void ForEachPiece(const TSectionTable& sections, Put put) {
    for (int32_t s = 0; s < sections.Count(); ++s) {
        put(std::u16string_view(u"["));
        put(sections.Name(s));
        put(std::u16string_view(u"]\r\n"));
        for (int32_t j = 0, n = sections.EntryCount(s); j < n; ++j) {
            put(sections.Ident(s, j));
            put(std::u16string_view(u"="));
            put(sections.Value(s, j));
            put(std::u16string_view(u"\r\n"));
        }
        put(std::u16string_view(u"\r\n"));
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
