#include "file/saved_bytes.h"

#include <cstring>

#include "format/line_rules.h"
#include "table/section_table.h"
#include "text/ascii.h"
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

// Four code units at a time: the lanes below `n`, or equal to `unit`, get
// their top bit set (exact as to whether any lane does, for n and unit
// below 0x8000).
constexpr uint64_t kLanes = 0x0001000100010001ull;
constexpr uint64_t kTops = 0x8000800080008000ull;
inline uint64_t LanesBelow(uint64_t w, uint64_t n) { return (w - kLanes * n) & ~w & kTops; }
inline uint64_t LanesEqual(uint64_t w, uint64_t unit) { return LanesBelow(w ^ (kLanes * unit), 1); }

// Whether `text` holds a unit that the line rules may refuse in it: every
// unit a line cannot hold (NUL, LF, CR) lies at or below CR; with
// `andEquals`, also "=". Only a text that does is handed to FindUnkeptText,
// which alone decides; this scan answers "maybe" for some texts the file
// keeps (a tab, say), never "no" for one it would not.
bool MayBeUnkept(std::u16string_view text, bool andEquals) {
    const char16_t* p = text.data();
    size_t n = text.size();
    uint64_t hit = 0;
    if (andEquals) {
        for (; n >= 4; p += 4, n -= 4) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            hit |= LanesBelow(w, u'\r' + 1) | LanesEqual(w, u'=');
        }
        for (; n > 0; ++p, --n) hit |= *p <= u'\r' || *p == u'=';
    } else {
        for (; n >= 4; p += 4, n -= 4) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            hit |= LanesBelow(w, u'\r' + 1);
        }
        for (; n > 0; ++p, --n) hit |= *p <= u'\r';
    }
    return hit != 0;
}

// Walks every name, ident and value once: whether all are ASCII, and the
// first text the file could not keep. An ident that begins with "[" may
// make a header line with its value, so that entry is asked about too.
std::optional<TUnkeptEntry> ScanTexts(const TSectionTable& sections, bool& ascii) {
    ascii = true;
    for (int32_t s = 0; s < sections.Count(); ++s) {
        const std::u16string_view name = sections.Name(s);
        ascii = ascii && IsAscii(name);
        if (MayBeUnkept(name, false))
            if (const std::optional<TUnkeptText> u = FindUnkeptText(name, {}, {})) return TUnkeptEntry{s, -1, *u};
        for (int32_t j = 0; j < sections.EntryCount(s); ++j) {
            const std::u16string_view ident = sections.Ident(s, j);
            const std::u16string_view value = sections.Value(s, j);
            ascii = ascii && IsAscii(ident) && IsAscii(value);
            const bool maybe =
                MayBeUnkept(ident, true) || MayBeUnkept(value, false) || (!ident.empty() && ident.front() == u'[');
            if (maybe)
                if (const std::optional<TUnkeptText> u = FindUnkeptText(name, ident, value))
                    return TUnkeptEntry{s, j, *u};
        }
    }
    return std::nullopt;
}

}  // namespace

// Nothing is written before the whole table has been checked, so a refused
// save costs one pass and leaves no partial output.
TSaveText IniTextBytes(const TSectionTable& sections) {
    TSaveText out;
    bool ascii = true;
    out.unkept = ScanTexts(sections, ascii);
    if (out.unkept) return out;
    size_t units = 0;
    ForEachPiece(sections, [&](std::u16string_view t) { units += t.size(); });
    const TTextEncoding encoding = SaveEncoding(ascii);
    out.bytes = TSavedBytes{TBigBlock<char>(MaxEncodedBytes(encoding, units, ascii)), 0};
    char* o = PutMark(encoding, out.bytes.block.get());
    // Every name, ident and value stands between ASCII pieces, so no
    // surrogate pair is split between two pieces.
    ForEachPiece(sections, [&](std::u16string_view t) { o = EncodeInto(encoding, t, o); });
    out.bytes.size = static_cast<size_t>(o - out.bytes.block.get());
    return out;
}

}  // namespace dizevar::detail
