// The rules of the INI line format, in one place: how a text splits into
// lines, what a header, a blank line and an entry are, how an entry splits
// into ident and value, how the save writes a section, and which texts a
// saved file would read back as something else. The load, the save and the
// tool's checks (through FindUnkeptText) ask these functions; none restates
// a rule.
//
// The line tests look at single code units and trim nothing. They take
// views of UTF-16 code units, or of bytes where a caller works on bytes
// whose lines are ASCII (the load's scan of an unmarked file): there byte i
// is code unit i, so the answers are the same.
//
// format/line_scan.h holds the load's vectorised split of a text into lines,
// which must agree with ForEachTextLine below; the tests hold the two
// against each other.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    Header,  // "[" first, "]" last, at least two characters
    Blank,   // no characters at all
    Entry,   // any other line (before the first header, the load ignores it)
};

template <class Unit>
constexpr bool IsHeaderLine(std::basic_string_view<Unit> line) {
    return line.size() >= 2 && line.front() == Unit('[') && line.back() == Unit(']');
}

template <class Unit>
constexpr bool IsBlankLine(std::basic_string_view<Unit> line) {
    return line.empty();
}

template <class Unit>
constexpr TLineKind KindOfLine(std::basic_string_view<Unit> line) {
    if (IsHeaderLine(line)) return TLineKind::Header;
    if (IsBlankLine(line)) return TLineKind::Blank;
    return TLineKind::Entry;
}

// The section name of a header line: everything between its first and its
// last character ("[", "]" and "=" included).
template <class Unit>
constexpr std::basic_string_view<Unit> HeaderName(std::basic_string_view<Unit> line) {
    return {line.data() + 1, line.size() - 2};
}

// ---- Entries --------------------------------------------------------------

// Where an entry line of n units splits: the ident is [0, identEnd), the
// value [valueBegin, n).
struct TEntrySplit {
    size_t identEnd;
    size_t valueBegin;
};

// The split of an entry line whose first "=" is at `firstEq` (npos when it
// has none): the ident before it, the value after it; a line without "="
// has an empty ident and is all value.
constexpr TEntrySplit SplitEntryAt(size_t firstEq) {
    return firstEq == std::string_view::npos ? TEntrySplit{0, 0} : TEntrySplit{firstEq, firstEq + 1};
}

template <class Unit>
constexpr TEntrySplit SplitEntry(std::basic_string_view<Unit> line) {
    return SplitEntryAt(line.find(Unit('=')));
}

template <class Unit>
struct TEntryParts {
    std::basic_string_view<Unit> ident;
    std::basic_string_view<Unit> value;
};

template <class Unit>
constexpr TEntryParts<Unit> EntryParts(std::basic_string_view<Unit> line) {
    const TEntrySplit split = SplitEntry(line);
    return {line.substr(0, split.identEnd), line.substr(split.valueBegin)};
}

// ---- Writing --------------------------------------------------------------

// A header line without its line end: "[", the name, "]".
template <class Put>
void PutHeaderLine(std::u16string_view name, Put&& put) {
    put(std::u16string_view(u"["));
    put(name);
    put(std::u16string_view(u"]"));
}

// An entry line without its line end: the ident, "=", the value.
template <class Put>
void PutEntryLine(std::u16string_view ident, std::u16string_view value, Put&& put) {
    put(ident);
    put(std::u16string_view(u"="));
    put(value);
}

// The line end of every line the save writes.
inline constexpr std::u16string_view kSavedLineEnd = u"\r\n";

// How the save writes one section: its header line, one line per entry in
// order, then an empty line; every line ends in CR LF. Calls put(piece) for
// each piece of that text, in order; identAt(j) and valueAt(j) give entry j.
template <class IdentAt, class ValueAt, class Put>
void PutSavedSection(std::u16string_view name, size_t entries, IdentAt&& identAt, ValueAt&& valueAt, Put&& put) {
    PutHeaderLine(name, put);
    put(kSavedLineEnd);
    for (size_t j = 0; j < entries; ++j) {
        PutEntryLine(identAt(j), valueAt(j), put);
        put(kSavedLineEnd);
    }
    put(kSavedLineEnd);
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

// The other checks of FindUnkeptText (dizevar/ini_rules.h) write the entry
// line as the save does and read it back as the load does, so they follow
// these rules wherever they change.

// The lines of `text`, split as ForEachTextLine splits them.
std::vector<std::u16string> SplitLines(std::u16string_view text);

}  // namespace dizevar::detail
