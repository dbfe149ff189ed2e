#include "file/saved_bytes.h"

#include "text/ascii.h"
#include "format/line_rules.h"
#include "table/section_table.h"
#include "text/text_encoding.h"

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

TSavedBytes IniTextBytes(const TSectionTable& sections) {
    size_t units = 0;
    bool ascii = true;
    ForEachPiece(sections, [&](std::u16string_view t) {
        units += t.size();
        if (ascii) ascii = IsAscii(t);
    });
    const TTextEncoding encoding = SaveEncoding(ascii);
    TSavedBytes out{TBigBlock<char>(MaxEncodedBytes(encoding, units, ascii)), 0};
    char* o = PutMark(encoding, out.block.get());
    // Every name, ident and value stands between ASCII pieces, so no
    // surrogate pair is split between two pieces.
    ForEachPiece(sections, [&](std::u16string_view t) { o = EncodeInto(encoding, t, o); });
    out.size = static_cast<size_t>(o - out.block.get());
    return out;
}

}  // namespace dizevar::detail
