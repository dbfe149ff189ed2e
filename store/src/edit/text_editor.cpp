#include "edit/text_editor.h"

#include <cstring>

#include "format/line_rules.h"
#include "format/line_scan.h"

namespace dizevar::detail {

namespace {

constexpr size_t kNone = std::string_view::npos;

// A line of the text: its characters are [begin, end), its line end
// [end, next); end == next for a last line without a line end. eq is the
// position of its first "=", or kNone.
struct TLine {
    size_t begin;
    size_t end;
    size_t next;
    size_t eq;

    bool Open() const { return end == next; }
};

// Calls onLine(TLine) for each line of units[begin, end), split by the
// load's own scan.
template <class Unit, class OnLine>
void ForEachUnitLine(const Unit* units, size_t begin, size_t end, OnLine&& onLine) {
    const std::basic_string_view<Unit> text(units + begin, end - begin);
    ScanIniLines<Unit, false>(text, [&](size_t b, size_t e, size_t eq) {
        size_t next = begin + e;
        if (next != end) {
            ++next;
            if (units[next - 1] == Unit('\r') && next != end && units[next] == Unit('\n')) ++next;
        }
        onLine(TLine{begin + b, begin + e, next, eq == kNone ? kNone : begin + eq});
    });
}

template <class Unit>
std::basic_string_view<Unit> LineText(const Unit* units, const TLine& line) {
    return {units + line.begin, line.end - line.begin};
}

template <class Unit>
bool IsHeader(const Unit* units, const TLine& line) {
    return IsHeaderLine(LineText(units, line));
}

// Where the entry line's ident ends, from the line's start.
inline size_t IdentEnd(const TLine& line) {
    return SplitEntryAt(line.eq == kNone ? kNone : line.eq - line.begin).identEnd;
}

template <class Unit>
std::basic_string_view<Unit> IdentOf(const Unit* units, const TLine& line) {
    return {units + line.begin, IdentEnd(line)};
}

template <class Unit>
constexpr Unit kCrLf[] = {Unit('\r'), Unit('\n')};

}  // namespace

template <class Unit>
TTextEditor<Unit>::TTextEditor(std::basic_string<Unit>& units, size_t begin)
    : fUnits(units),
      fBegin(begin),
      fEnd(begin + TextBeforeNul(std::basic_string_view<Unit>(units).substr(begin)).size()) {}

template <class Unit>
TEditStatus TTextEditor<Unit>::Apply(const TUnitEdit<Unit>& edit) {
    switch (edit.kind) {
    case TIniEdit::TKind::Set: return Set(edit);
    case TIniEdit::TKind::DeleteEntry: return DeleteEntry(edit);
    case TIniEdit::TKind::DeleteSection: return DeleteSection(edit);
    }
    return TEditStatus::Unchanged;
}

template <class Unit>
typename TTextEditor<Unit>::TView TTextEditor<Unit>::LineEnd() const {
    const Unit* units = fUnits.data();
    for (size_t i = fBegin; i != fEnd; ++i) {
        if (units[i] == Unit('\n')) return TView(kCrLf<Unit> + 1, 1);
        if (units[i] == Unit('\r')) return TView(kCrLf<Unit>, i + 1 != fEnd && units[i + 1] == Unit('\n') ? 2 : 1);
    }
    return TView(kCrLf<Unit>, 2);
}

// One pass over the rest of the buffer, however many ranges go.
template <class Unit>
void TTextEditor<Unit>::Remove(const std::vector<std::pair<size_t, size_t>>& ranges) {
    Unit* units = fUnits.data();
    size_t out = ranges.front().first;
    for (size_t k = 0; k < ranges.size(); ++k) {
        const size_t from = ranges[k].second;
        const size_t to = k + 1 < ranges.size() ? ranges[k + 1].first : fUnits.size();
        std::memmove(units + out, units + from, (to - from) * sizeof(Unit));
        out += to - from;
    }
    fEnd -= fUnits.size() - out;
    fUnits.resize(out);
}

template <class Unit>
void TTextEditor<Unit>::Splice(size_t at, size_t length, TView with) {
    fUnits.replace(at, length, with.data(), with.size());
    fEnd = fEnd - length + with.size();
}

// The entry changed is the one ReadString reads: the last entry of the ident
// in the last section of the name. A missing entry goes after the last
// non-blank line of that section, a missing section at the end of the text,
// after as many blank lines as stand before the text's last header (blank
// lines already at the end count; one when the text shows no such gap).
template <class Unit>
TEditStatus TTextEditor<Unit>::Set(const TUnitEdit<Unit>& edit) {
    const Unit* units = fUnits.data();
    const TView section(edit.section);
    const TView ident(edit.ident);

    bool inTarget = false;
    bool sectionFound = false;
    size_t insertAt = 0;      // after the last non-blank line of the section
    bool insertOpen = false;  // that line has no line end
    bool entryFound = false;
    TLine entry{};  // the last line of the ident in the section

    bool anyNonBlank = false;  // some line before is not blank
    size_t blankRun = 0;       // blank lines right before the current line (at the end: the trailing ones)
    long gap = -1;             // blank lines before the last header, after a non-blank line; -1: none such
    bool lastOpen = false;     // the text's last line has no line end

    ForEachUnitLine(units, fBegin, fEnd, [&](const TLine& line) {
        if (IsBlankLine(LineText(units, line))) {
            ++blankRun;
            return;
        }
        if (IsHeader(units, line)) {
            gap = anyNonBlank ? static_cast<long>(blankRun) : -1;
            inTarget = edit.findable && HeaderName(LineText(units, line)) == section;
            if (inTarget) {
                sectionFound = true;
                entryFound = false;
            }
        } else if (inTarget && IdentOf(units, line) == ident) {
            entryFound = true;
            entry = line;
        }
        if (inTarget) {
            insertAt = line.next;
            insertOpen = line.Open();
        }
        anyNonBlank = true;
        blankRun = 0;
        lastOpen = line.Open();
    });

    const TView eol = LineEnd();
    if (entryFound) {
        // The ident stays; what follows it becomes "=" and the value (a line
        // without "=" is an entry of the empty ident, all value).
        const size_t from = entry.begin + IdentEnd(entry);
        if (TView(units + from, entry.end - from) == TView(edit.entryTail)) return TEditStatus::Unchanged;
        Splice(from, entry.end - from, edit.entryTail);
        return TEditStatus::Changed;
    }
    if (edit.existingOnly) return TEditStatus::NotFound;

    std::basic_string<Unit> added;
    size_t at;
    if (sectionFound) {
        at = insertAt;
        if (insertOpen) added += eol;
    } else {
        at = fEnd;
        if (lastOpen) added += eol;
        if (anyNonBlank) {
            const size_t want = gap >= 0 ? static_cast<size_t>(gap) : 1;
            for (size_t i = blankRun; i < want; ++i) added += eol;
        }
        added += edit.headerLine;
        added += eol;
    }
    added += edit.entryLine;
    added += eol;
    Splice(at, 0, added);
    return TEditStatus::Changed;
}

template <class Unit>
TEditStatus TTextEditor<Unit>::DeleteEntry(const TUnitEdit<Unit>& edit) {
    const Unit* units = fUnits.data();
    const TView section(edit.section);
    const TView ident(edit.ident);
    std::vector<std::pair<size_t, size_t>> doomed;  // the lines of the ident in the last section of the name
    bool inTarget = false;
    if (edit.findable)
        ForEachUnitLine(units, fBegin, fEnd, [&](const TLine& line) {
            if (IsBlankLine(LineText(units, line))) return;
            if (IsHeader(units, line)) {
                inTarget = HeaderName(LineText(units, line)) == section;
                if (inTarget) doomed.clear();
            } else if (inTarget && IdentOf(units, line) == ident) {
                doomed.emplace_back(line.begin, line.next);
            }
        });
    if (doomed.empty()) return TEditStatus::NotFound;
    Remove(doomed);
    return TEditStatus::Changed;
}

template <class Unit>
TEditStatus TTextEditor<Unit>::DeleteSection(const TUnitEdit<Unit>& edit) {
    const Unit* units = fUnits.data();
    const TView section(edit.section);
    std::vector<std::pair<size_t, size_t>> doomed;  // each section of the name, header to next header
    size_t from = kNone;
    if (edit.findable)
        ForEachUnitLine(units, fBegin, fEnd, [&](const TLine& line) {
            if (!IsHeader(units, line)) return;
            if (from != kNone) doomed.emplace_back(from, line.begin);
            from = HeaderName(LineText(units, line)) == section ? line.begin : kNone;
        });
    if (from != kNone) doomed.emplace_back(from, fEnd);
    if (doomed.empty()) return TEditStatus::NotFound;
    Remove(doomed);
    return TEditStatus::Changed;
}

template class TTextEditor<char>;
template class TTextEditor<char16_t>;

}  // namespace dizevar::detail
