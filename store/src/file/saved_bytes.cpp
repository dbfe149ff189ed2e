#include "file/saved_bytes.h"

#include <cstring>

#include "format/line_rules.h"
#include "table/section_table.h"
#include "text/ascii.h"
#include "text/text_encoding.h"
#include "text/utf8.h"

namespace dizevar::detail {

namespace {

// Calls put(text) for every piece of the INI text in order, in the table's
// form; putEntry(s, j, put) puts the line of entry j of section s. Stops
// before section s when onSection(s) is false.
template <class OnSection, class PutEntry, class Put>
void ForEachPiece(const TSectionTable& sections, OnSection onSection, PutEntry putEntry, Put put) {
    for (int32_t s = 0; s < sections.Count(); ++s) {
        if (!onSection(s)) return;
        PutSavedSection<char>(
            sections.Name(s), static_cast<size_t>(sections.EntryCount(s)),
            [&](size_t j) { putEntry(s, static_cast<int32_t>(j), put); }, put);
    }
}

// Eight bytes at a time: the lanes below `n`, or equal to `unit`, get their
// top bit set (exact as to whether any lane does, for n and unit below 0x80).
constexpr uint64_t kLanes = 0x0101010101010101ull;
constexpr uint64_t kTops = 0x8080808080808080ull;
inline uint64_t LanesBelow(uint64_t w, uint64_t n) { return (w - kLanes * n) & ~w & kTops; }
inline uint64_t LanesEqual(uint64_t w, uint64_t unit) { return LanesBelow(w ^ (kLanes * unit), 1); }

// Whether `text` holds a byte that the line rules may refuse in it: every
// character a line cannot hold (NUL, LF, CR) lies at or below CR; with
// `andEquals`, also "=". Only a text that does is handed to FindUnkeptText,
// which alone decides; this scan answers "maybe" for some texts the file
// keeps (a tab, say), never "no" for one it would not. It also tells
// whether the text is ASCII.
bool MayBeUnkept(std::string_view text, bool andEquals, bool& ascii) {
    const char* p = text.data();
    size_t n = text.size();
    uint64_t hit = 0, any = 0;
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        any |= w;
        hit |= LanesBelow(w, '\r' + 1);
        if (andEquals) hit |= LanesEqual(w, '=');
    }
    for (; n > 0; ++p, --n) {
        const auto c = static_cast<unsigned char>(*p);
        any |= c;
        hit |= c <= '\r' || (andEquals && c == '=');
    }
    ascii = ascii && (any & kTops) == 0;
    return hit != 0;
}

// Walks every name, ident and value once: whether all are ASCII, the
// size of the saved text, and the first text the file could not keep. An
// ident that begins with "[" may make a header line with its value, so
// that entry is asked about too.
std::optional<TUnkeptEntry> ScanTexts(const TSectionTable& sections, bool& ascii, size_t& bytes) {
    ascii = true;
    bytes = 0;
    std::optional<TUnkeptEntry> unkept;
    auto checkName = [&](int32_t s) {
        const std::string_view name = sections.Name(s);
        if (MayBeUnkept(name, false, ascii))
            if (const std::optional<TUnkeptText> u = FindUnkeptText(GeneralisedUtf8ToUtf16(name), {}, {}))
                unkept = TUnkeptEntry{s, -1, *u};
        return !unkept;
    };
    auto checkEntry = [&](int32_t s, int32_t j, auto& put) {
        if (unkept) return;
        // A line the load read as this entry reads back the same.
        if (const std::optional<std::string_view> line = sections.SavedLine(s, j)) {
            ascii = ascii && IsAscii(*line);
            return put(*line);
        }
        const std::string_view ident = sections.Ident(s, j);
        const std::string_view value = sections.Value(s, j);
        const bool identMaybe = MayBeUnkept(ident, true, ascii);
        const bool maybe = MayBeUnkept(value, false, ascii) || identMaybe || (!ident.empty() && ident.front() == '[');
        if (maybe)
            if (const std::optional<TUnkeptText> u =
                    FindUnkeptText(GeneralisedUtf8ToUtf16(sections.Name(s)), GeneralisedUtf8ToUtf16(ident),
                                   GeneralisedUtf8ToUtf16(value)))
                unkept = TUnkeptEntry{s, j, *u};
        PutEntryLine<char>(ident, value, put);
    };
    ForEachPiece(sections, checkName, checkEntry, [&](std::string_view t) { bytes += t.size(); });
    return unkept;
}

}  // namespace

// Nothing is written before the whole table has been checked, so a refused
// save costs one pass and leaves no partial output; a save costs two.
TSaveText IniTextBytes(const TSectionTable& sections) {
    TSaveText out;
    bool ascii = true;
    size_t bytes = 0;
    out.unkept = ScanTexts(sections, ascii, bytes);
    if (out.unkept) return out;
    // The table's form is the UTF-8 of its texts but for lone surrogates,
    // which UTF-8 writes as U+FFFD: as many bytes, mended once written.
    const TTextEncoding encoding = SaveEncoding(ascii);
    out.bytes = TSavedBytes{TBigBlock<char>(MarkSize(encoding) + bytes), 0};
    char* const begin = PutMark(encoding, out.bytes.block.get());
    char* o = begin;
    auto putEntry = [&](int32_t s, int32_t j, auto& put) {
        if (const std::optional<std::string_view> line = sections.SavedLine(s, j)) return put(*line);
        PutEntryLine<char>(sections.Ident(s, j), sections.Value(s, j), put);
    };
    ForEachPiece(
        sections, [](int32_t) { return true; }, putEntry,
        [&](std::string_view t) {
            if (!t.empty()) std::memcpy(o, t.data(), t.size());
            o += t.size();
        });
    if (!ascii) ReplaceLoneSurrogates(begin, static_cast<size_t>(o - begin));
    out.bytes.size = static_cast<size_t>(o - out.bytes.block.get());
    return out;
}

}  // namespace dizevar::detail
