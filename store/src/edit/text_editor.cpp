#include "edit/text_editor.h"

#include <cstring>
#include <optional>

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

// A line with what it is in the editor's reading; the parts count from the
// line's start.
struct TReadLine {
    TLine at;
    TLineParts parts;
};

// Calls onLine(TReadLine) for each line of units[begin, end).
template <class Unit, class OnLine>
void ForEachReadLine(const Unit* units, size_t begin, size_t end, TIniReading reading, OnLine&& onLine) {
    ForEachUnitLine(units, begin, end, [&](const TLine& line) {
        const size_t eq = line.eq == kNone ? kNone : line.eq - line.begin;
        onLine(TReadLine{line, ReadLine(LineText(units, line), eq, reading)});
    });
}

// The section name of a header, or the ident of an entry.
template <class Unit>
std::basic_string_view<Unit> NameOf(const Unit* units, const TReadLine& line) {
    return {units + line.at.begin + line.parts.nameBegin, line.parts.nameEnd - line.parts.nameBegin};
}

// The style of a common-reading entry line with "=", or the empty style.
template <class Unit>
TEntryStyle<Unit> StyleOf(const Unit* units, const std::optional<TReadLine>& line) {
    if (!line) return {};
    return StyleOfEntry(LineText(units, line->at), line->parts);
}

template <class Unit>
constexpr Unit kCrLf[] = {Unit('\r'), Unit('\n')};

}  // namespace

template <class Unit>
TTextEditor<Unit>::TTextEditor(std::basic_string<Unit>& units, size_t begin, TIniReading reading)
    : fUnits(units),
      fBegin(begin),
      fEnd(begin + TextBeforeNul(std::basic_string_view<Unit>(units).substr(begin)).size()),
      fReading(reading) {}

template <class Unit>
TEditStatus TTextEditor<Unit>::Apply(const TUnitEdit<Unit>& edit) {
    switch (edit.kind) {
    case TIniEdit::TKind::Set: return Set(edit);
    case TIniEdit::TKind::DeleteEntry: return DeleteEntry(edit);
    case TIniEdit::TKind::DeleteSection: return DeleteSection(edit);
    case TIniEdit::TKind::AddSection: return Set(edit);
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
// non-blank line of that section (in the common reading after its last
// entry, where it has one), a missing section at the end of the text, after
// as many blank lines as stand before the text's last header (blank lines
// already at the end count; one when the text shows no such gap). In the
// common reading the lines before the first header are the section with the
// empty name once they hold an entry; a new one goes right before the first
// header (at the end of a text without one), never under a "[]" header.
template <class Unit>
TEditStatus TTextEditor<Unit>::Set(const TUnitEdit<Unit>& edit) {
    const Unit* units = fUnits.data();
    const TView section(edit.section);
    const TView ident(edit.ident);
    const TView value(edit.value);
    const bool common = fReading == TIniReading::Common;

    bool inTarget = common && edit.findable && section.empty();  // the lines before the first header
    bool sectionFound = false;
    size_t insertAt = 0;      // after the last non-blank line of the section
    bool insertOpen = false;  // that line has no line end
    bool hasEntry = false;    // the section holds an entry; the last one ends at entryAt
    size_t entryAt = 0;
    bool entryOpen = false;
    bool entryFound = false;
    TReadLine entry{};                      // the last line of the ident in the section
    std::optional<TReadLine> sectionStyle;  // the section's last entry with "="
    std::optional<TReadLine> styleBefore;   // the last entry with "=" before the section
    std::optional<TReadLine> lastStyle;     // the last entry with "=" of the text
    size_t firstHeader = kNone;

    bool anyNonBlank = false;  // some line before is not blank
    size_t blankRun = 0;       // blank lines right before the current line (at the end: the trailing ones)
    long gap = -1;             // blank lines before the last header, after a non-blank line; -1: none such
    bool lastOpen = false;     // the text's last line has no line end

    ForEachReadLine(units, fBegin, fEnd, fReading, [&](const TReadLine& line) {
        const TLineKind kind = line.parts.kind;
        if (kind == TLineKind::Blank) {
            ++blankRun;
            return;
        }
        if (kind == TLineKind::Header) {
            if (firstHeader == kNone) firstHeader = line.at.begin;
            gap = anyNonBlank ? static_cast<long>(blankRun) : -1;
            inTarget = edit.findable && NameOf(units, line) == section;
            if (inTarget) {
                sectionFound = true;
                hasEntry = entryFound = false;
                sectionStyle.reset();
                styleBefore = lastStyle;
            }
        } else if (kind == TLineKind::Entry) {
            const bool withEquals = line.parts.eq != kNone;
            if (inTarget) {
                sectionFound = true;
                hasEntry = true;
                entryAt = line.at.next;
                entryOpen = line.at.Open();
                if (NameOf(units, line) == ident) {
                    entryFound = true;
                    entry = line;
                }
                if (withEquals) sectionStyle = line;
            }
            if (withEquals) lastStyle = line;
        }
        if (inTarget) {
            insertAt = line.at.next;
            insertOpen = line.at.Open();
        }
        anyNonBlank = true;
        blankRun = 0;
        lastOpen = line.at.Open();
    });

    // A section alone: its header, placed as a set places a new section's.
    const bool sectionOnly = edit.kind == TIniEdit::TKind::AddSection;
    if (sectionOnly) {
        if (sectionFound || (common && section.empty())) return TEditStatus::Unchanged;
        entryFound = false;
    }
    if (edit.expects) {
        if (!entryFound) {
            fCurrent.reset();
            return TEditStatus::Mismatch;
        }
        const TView current(units + entry.at.begin + entry.parts.valueBegin,
                            entry.parts.valueEnd - entry.parts.valueBegin);
        if (!edit.expectedWritable || current != TView(edit.expected)) {
            fCurrent.emplace(current);
            return TEditStatus::Mismatch;
        }
    }
    const TEntryStyle<Unit> style = StyleOf(units, sectionStyle ? sectionStyle : styleBefore);
    if (entryFound) {
        const size_t b = entry.at.begin;
        const TLineParts& p = entry.parts;
        if (!common) {
            // The ident stays; what follows it becomes "=" and the value (a
            // line without "=" is an entry of the empty ident, all value).
            const size_t from = b + p.nameEnd;
            if (TView(units + from, entry.at.end - from) == TView(edit.entryTail)) return TEditStatus::Unchanged;
            Splice(from, entry.at.end - from, edit.entryTail);
            return TEditStatus::Changed;
        }
        // Only the value's own text changes, between the blanks around it.
        const TView current(units + b + p.valueBegin, p.valueEnd - p.valueBegin);
        if (current == value) return TEditStatus::Unchanged;
        if (!current.empty()) {
            Splice(b + p.valueBegin, current.size(), value);
            return TEditStatus::Changed;
        }
        // An ident without "=" gets it, with the blanks of the section's
        // style; an empty value goes right after "=", behind the blanks that
        // stand before it.
        std::basic_string<Unit> tail;
        if (p.eq == kNone) {
            PutStyledEntryLine(TEntryStyle<Unit>{{}, style.beforeEq, style.afterEq}, TView(), value,
                               [&](TView piece) { tail.append(piece); });
            Splice(b + p.nameEnd, 0, tail);
        } else {
            tail.append(StyleOfEntry(LineText(units, entry.at), p).afterEq);
            tail.append(value);
            Splice(b + p.eq + 1, 0, tail);
        }
        return TEditStatus::Changed;
    }
    if (edit.existingOnly) return TEditStatus::NotFound;

    const TView eol = LineEnd();
    std::basic_string<Unit> added;
    const auto addEntryLine = [&](const TEntryStyle<Unit>& lineStyle) {
        if (common)
            PutStyledEntryLine(lineStyle, ident, value, [&](TView piece) { added.append(piece); });
        else
            added += edit.entryLine;
        added += eol;
    };
    size_t at;
    if (sectionFound) {
        at = common && hasEntry ? entryAt : insertAt;
        if (common && hasEntry ? entryOpen : insertOpen) added += eol;
        addEntryLine(style);
    } else if (common && section.empty()) {
        if (firstHeader != kNone) {
            at = firstHeader;
        } else {
            at = fEnd;
            if (lastOpen) added += eol;
        }
        addEntryLine({});
    } else {
        at = fEnd;
        if (lastOpen) added += eol;
        if (anyNonBlank) {
            const size_t want = gap >= 0 ? static_cast<size_t>(gap) : 1;
            for (size_t i = blankRun; i < want; ++i) added += eol;
        }
        added += edit.headerLine;
        added += eol;
        if (!sectionOnly) addEntryLine(StyleOf(units, lastStyle));
    }
    Splice(at, 0, added);
    return TEditStatus::Changed;
}

// In the common reading, comment lines are no entries and stay.
template <class Unit>
TEditStatus TTextEditor<Unit>::DeleteEntry(const TUnitEdit<Unit>& edit) {
    const Unit* units = fUnits.data();
    const TView section(edit.section);
    const TView ident(edit.ident);
    std::vector<std::pair<size_t, size_t>> doomed;  // the lines of the ident in the last section of the name
    bool inTarget = fReading == TIniReading::Common && section.empty();  // the lines before the first header
    if (edit.findable)
        ForEachReadLine(units, fBegin, fEnd, fReading, [&](const TReadLine& line) {
            if (line.parts.kind == TLineKind::Header) {
                inTarget = NameOf(units, line) == section;
                if (inTarget) doomed.clear();
            } else if (line.parts.kind == TLineKind::Entry && inTarget && NameOf(units, line) == ident) {
                doomed.emplace_back(line.at.begin, line.at.next);
            }
        });
    if (doomed.empty()) return TEditStatus::NotFound;
    Remove(doomed);
    return TEditStatus::Changed;
}

// Each section goes from its header to the next header. The section with
// the empty name before the first header (common reading) has no header:
// its entry lines go, its comments and blank lines stay.
template <class Unit>
TEditStatus TTextEditor<Unit>::DeleteSection(const TUnitEdit<Unit>& edit) {
    const Unit* units = fUnits.data();
    const TView section(edit.section);
    std::vector<std::pair<size_t, size_t>> doomed;  // each section of the name
    bool beforeHeaders = fReading == TIniReading::Common && section.empty();
    size_t from = kNone;
    if (edit.findable)
        ForEachReadLine(units, fBegin, fEnd, fReading, [&](const TReadLine& line) {
            if (line.parts.kind == TLineKind::Entry && beforeHeaders) doomed.emplace_back(line.at.begin, line.at.next);
            if (line.parts.kind != TLineKind::Header) return;
            beforeHeaders = false;
            if (from != kNone) doomed.emplace_back(from, line.at.begin);
            from = NameOf(units, line) == section ? line.at.begin : kNone;
        });
    if (from != kNone) doomed.emplace_back(from, fEnd);
    if (doomed.empty()) return TEditStatus::NotFound;
    Remove(doomed);
    return TEditStatus::Changed;
}

template class TTextEditor<char>;
template class TTextEditor<char16_t>;

}  // namespace dizevar::detail
