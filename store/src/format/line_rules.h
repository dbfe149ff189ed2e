// The rules of the INI line format, in one place: how a text splits into
// lines, what a header, a blank line, a comment and an entry are in each
// reading (dizevar/ini_reading.h), how an entry splits into ident and value,
// how the save and the editor write lines, and which texts a saved file
// would read back as something else. The load, the save, the editor and the
// tool's checks (through FindUnkeptText) ask these functions; none restates
// a rule.
//
// The line rules look at single code units: the characters they test
// ("[", "]", "=", ";", "#", space, tab) are ASCII. They take views of
// UTF-16 code units, or of bytes where a caller works on bytes whose lines
// are ASCII (the load's scan of an unmarked file) or on a file's own units
// (the editor): there the ASCII characters are the same units, so the
// answers are the same.
//
// format/line_scan.h holds the load's vectorised split of a text into lines,
// which must agree with ForEachTextLine below; the tests hold the two
// against each other.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "dizevar/ini_reading.h"
#include "dizevar/ini_rules.h"

namespace dizevar::detail {

// ---- Line breaks ----------------------------------------------------------

// A line ends at CR LF, at CR alone or at LF alone.
template <class Unit>
constexpr bool IsLineBreak(Unit c) {
    return c == Unit('\r') || c == Unit('\n');
}

// Calls onLine(line) for each line of `text`. CR LF is one break; a break
// at the very end opens no further line, and the empty text has no lines.
// The text is taken whole: cutting it at a NUL is the reader's part.
template <class Unit, class OnLine>
void ForEachTextLine(std::basic_string_view<Unit> text, OnLine&& onLine) {
    const Unit* p = text.data();
    const Unit* const end = p + text.size();
    while (p != end) {
        const Unit* q = p;
        while (q != end && !IsLineBreak(*q)) ++q;
        onLine(std::basic_string_view<Unit>(p, static_cast<size_t>(q - p)));
        if (q == end) break;
        if (*q == Unit('\r') && q + 1 != end && q[1] == Unit('\n')) ++q;
        p = q + 1;
    }
}

// The first NUL ends a text: what comes after it is not read.
template <class Unit>
constexpr std::basic_string_view<Unit> TextBeforeNul(std::basic_string_view<Unit> text) {
    const size_t nul = text.find(Unit(0));
    return nul == std::basic_string_view<Unit>::npos ? text : text.substr(0, nul);
}

// ---- Line kinds -----------------------------------------------------------

enum class TLineKind {
    Header,   // exact: "[" first, "]" last, at least two characters; common: the same once trimmed
    Blank,    // exact: no characters at all; common: none but blanks
    Comment,  // common only: ";" or "#" first once trimmed
    Entry,    // any other line (before the first header, only the common reading keeps it)
};

// The blanks that the common reading trims from a line and its texts.
template <class Unit>
constexpr bool IsBlank(Unit c) {
    return c == Unit(' ') || c == Unit('\t');
}

// What a line is and where its texts lie, as offsets into the line.
struct TLineParts {
    TLineKind kind = TLineKind::Blank;
    size_t nameBegin = 0;  // Header: the section name; Entry: the ident
    size_t nameEnd = 0;
    size_t valueBegin = 0;  // Entry: the value
    size_t valueEnd = 0;
    size_t eq = std::string_view::npos;  // Entry: its first "=", or npos
};

// The parts of `line` in reading R; `firstEq` is the position of its first
// "=", or npos when it has none (the load's scan finds it on its way).
template <TIniReading R, class Unit>
constexpr TLineParts ReadLineAs(std::basic_string_view<Unit> line, size_t firstEq) {
    constexpr size_t npos = std::basic_string_view<Unit>::npos;
    const size_t n = line.size();
    if constexpr (R == TIniReading::Exact) {
        if (n >= 2 && line.front() == Unit('[') && line.back() == Unit(']'))
            return {TLineKind::Header, 1, n - 1, 0, 0, npos};
        if (n == 0) return {};
        // A line without "=" has an empty ident and is all value.
        if (firstEq == npos) return {TLineKind::Entry, 0, 0, 0, n, npos};
        return {TLineKind::Entry, 0, firstEq, firstEq + 1, n, firstEq};
    } else {
        size_t b = 0;
        size_t e = n;
        while (b != e && IsBlank(line[b])) ++b;
        if (b == e) return {};
        while (IsBlank(line[e - 1])) --e;
        const Unit first = line[b];
        if (first == Unit(';') || first == Unit('#')) return {TLineKind::Comment, b, e, e, e, npos};
        if (first == Unit('[') && line[e - 1] == Unit(']') && e - b >= 2) {
            size_t nb = b + 1;
            size_t ne = e - 1;
            while (nb != ne && IsBlank(line[nb])) ++nb;
            while (nb != ne && IsBlank(line[ne - 1])) --ne;
            return {TLineKind::Header, nb, ne, ne, ne, npos};
        }
        // A line without "=" is an ident without a value.
        if (firstEq == npos) return {TLineKind::Entry, b, e, e, e, npos};
        size_t ie = firstEq;
        while (ie != b && IsBlank(line[ie - 1])) --ie;
        size_t vb = firstEq + 1;
        while (vb != e && IsBlank(line[vb])) ++vb;
        return {TLineKind::Entry, b, ie, vb, e, firstEq};
    }
}

// Whether reading R reads every line that begins with `first` (not a line
// break nor NUL) as an entry, whatever follows: such a line is neither a
// header, nor blank, nor a comment, so the load needs no more of it than
// where it begins. ReadLineAs is the rule; this is what it implies.
template <TIniReading R, class Unit>
constexpr bool BeginsAnEntry(Unit first) {
    if constexpr (R == TIniReading::Exact)
        return first != Unit('[');
    else
        return first != Unit('[') && first != Unit(';') && first != Unit('#') && !IsBlank(first);
}

// BeginsAnEntry<R> of each byte, for the scans that ask it of every line:
// one load where the rule takes a few compares. Each file that uses it has
// its own copy, so that a shared library does not export it.
template <TIniReading R>
static constexpr std::array<bool, 256> kBeginsAnEntry = [] {
    std::array<bool, 256> table{};
    for (size_t c = 0; c < table.size(); ++c) table[c] = BeginsAnEntry<R>(static_cast<char>(c));
    return table;
}();

// The same, with the reading chosen at run time.
template <class Unit>
constexpr TLineParts ReadLine(std::basic_string_view<Unit> line, size_t firstEq, TIniReading reading) {
    return reading == TIniReading::Exact ? ReadLineAs<TIniReading::Exact>(line, firstEq)
                                         : ReadLineAs<TIniReading::Common>(line, firstEq);
}

template <class Unit>
constexpr TLineParts ReadLine(std::basic_string_view<Unit> line, TIniReading reading) {
    return ReadLine(line, line.find(Unit('=')), reading);
}

template <class Unit>
constexpr TLineKind KindOfLine(std::basic_string_view<Unit> line, TIniReading reading) {
    return ReadLine(line, reading).kind;
}

// The texts of a header (its name) or an entry (ident and value).
template <class Unit>
struct TLineTexts {
    TLineKind kind;
    std::basic_string_view<Unit> name;  // the section name or the ident
    std::basic_string_view<Unit> value;
};

template <class Unit>
constexpr TLineTexts<Unit> LineTexts(std::basic_string_view<Unit> line, TIniReading reading) {
    const TLineParts p = ReadLine(line, reading);
    return {p.kind, line.substr(p.nameBegin, p.nameEnd - p.nameBegin),
            line.substr(p.valueBegin, p.valueEnd - p.valueBegin)};
}

// ---- Writing --------------------------------------------------------------

// The writers take texts of UTF-16 code units unless told Unit = char (the
// store's bytes); the pieces they add are ASCII, the same in both.

// A header line without its line end: "[", the name, "]".
template <class Unit = char16_t, class Put>
void PutHeaderLine(std::type_identity_t<std::basic_string_view<Unit>> name, Put&& put) {
    static constexpr Unit kOpen[] = {Unit('[')}, kClose[] = {Unit(']')};
    put(std::basic_string_view<Unit>(kOpen, 1));
    put(name);
    put(std::basic_string_view<Unit>(kClose, 1));
}

// An entry line without its line end: the ident, "=", the value.
template <class Unit = char16_t, class Put>
void PutEntryLine(std::type_identity_t<std::basic_string_view<Unit>> ident,
                  std::type_identity_t<std::basic_string_view<Unit>> value, Put&& put) {
    static constexpr Unit kEquals[] = {Unit('=')};
    put(ident);
    put(std::basic_string_view<Unit>(kEquals, 1));
    put(value);
}

// The line end of every line the save writes. Internal to each unit (a
// variable template is not internal by being const), so that the shared
// library does not export it.
template <class Unit = char16_t>
static constexpr Unit kSavedLineEndUnits[] = {Unit('\r'), Unit('\n')};
template <class Unit = char16_t>
static constexpr std::basic_string_view<Unit> kSavedLineEnd(kSavedLineEndUnits<Unit>, 2);

// How the save writes one section: its header line, one line per entry in
// order, then an empty line; every line ends in CR LF. Calls put(piece) for
// each piece of that text, in order; putEntry(j) puts entry j's line
// without its end, as PutEntryLine writes it.
template <class Unit = char16_t, class PutEntry, class Put>
void PutSavedSection(std::type_identity_t<std::basic_string_view<Unit>> name, size_t entries, PutEntry&& putEntry,
                     Put&& put) {
    PutHeaderLine<Unit>(name, put);
    put(kSavedLineEnd<Unit>);
    for (size_t j = 0; j < entries; ++j) {
        putEntry(j);
        put(kSavedLineEnd<Unit>);
    }
    put(kSavedLineEnd<Unit>);
}

// How the editor writes a new entry line in the common reading: like a
// neighbour entry, with its indentation and the blanks around its "=".
template <class Unit>
struct TEntryStyle {
    std::basic_string_view<Unit> indent;
    std::basic_string_view<Unit> beforeEq;
    std::basic_string_view<Unit> afterEq;
};

// The style of a common-reading entry `line` that has "=" (parts `p`). An
// empty value has no blanks after "=" that are not also the line's
// trailing ones, so there the blanks before "=" stand for them too.
template <class Unit>
constexpr TEntryStyle<Unit> StyleOfEntry(std::basic_string_view<Unit> line, const TLineParts& p) {
    const std::basic_string_view<Unit> before = line.substr(p.nameEnd, p.eq - p.nameEnd);
    const bool noValue = p.valueBegin == p.valueEnd;
    return {line.substr(0, p.nameBegin), before, noValue ? before : line.substr(p.eq + 1, p.valueBegin - p.eq - 1)};
}

// An entry line in `style`, without its line end; the empty style writes
// what PutEntryLine writes.
template <class Unit, class Put>
void PutStyledEntryLine(const TEntryStyle<Unit>& style, std::basic_string_view<Unit> ident,
                        std::basic_string_view<Unit> value, Put&& put) {
    static constexpr Unit kEquals[] = {Unit('=')};
    put(style.indent);
    put(ident);
    put(style.beforeEq);
    put(std::basic_string_view<Unit>(kEquals, 1));
    put(style.afterEq);
    put(value);
}

// ---- What a file cannot keep ----------------------------------------------

// Why `text` cannot stand inside a line, if it cannot: a line break would
// end the line there, and a NUL ends the whole text for the load.
inline std::optional<TUnkeptReason> UnkeptInLine(std::u16string_view text) {
    for (char16_t c : text) {
        if (IsLineBreak(c)) return TUnkeptReason::LineBreak;
        if (c == u'\0') return TUnkeptReason::Nul;
    }
    return std::nullopt;
}

// The other checks of FindUnkeptText (dizevar/ini_rules.h) write the header
// and the entry line as the save does and read them back as the load does in
// the reading asked for, so they follow these rules wherever they change.

// The lines of `text`, split as ForEachTextLine splits them.
std::vector<std::u16string> SplitLines(std::u16string_view text);

}  // namespace dizevar::detail
