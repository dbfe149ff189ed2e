// The editor's core: operations applied to an INI text in the file's own
// code units (bytes of an 8-bit or UTF-8 file, UTF-16 code units), so that
// every unit the operations do not touch stays where it was.
//
// The rules of the lines are format/line_rules.h's, in the reading the
// editor is given. Each decision they make looks at ASCII characters alone
// ("[", "]", "=", ";", "#", space, tab, CR, LF, NUL), which stand for
// themselves in each encoding a file may have; names are compared in the
// file's own units, which is the same as comparing the decoded texts
// because each encoding maps texts to units one to one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dizevar/ini_editor.h"
#include "dizevar/ini_reading.h"

namespace dizevar::detail {

// An operation with its texts in the file's code units.
template <class Unit>
struct TUnitEdit {
    TIniEdit::TKind kind = TIniEdit::TKind::Set;
    std::basic_string<Unit> section;  // the names looked for
    std::basic_string<Unit> ident;
    std::basic_string<Unit> value;       // Set
    std::basic_string<Unit> headerLine;  // Set: the lines it may add, as the save writes them
    std::basic_string<Unit> entryLine;
    std::basic_string<Unit> entryTail;  // Set: what follows the ident in its entry line ("=" and the value)
    bool existingOnly = false;
    // Set: the value the entry must hold; `expectedWritable` is false when
    // the file's encoding cannot write it, so that no value equals it.
    bool expects = false;
    bool expectedWritable = true;
    std::basic_string<Unit> expected;
    // False when a name cannot occur in the file (its encoding cannot write
    // it): the operation then finds nothing.
    bool findable = true;
};

// An INI text inside a buffer of code units: the text is units[begin, end),
// the part before the first NUL, read in `reading`. Units outside it (a mark
// before it, what follows a NUL) are never touched.
template <class Unit>
class TTextEditor {
public:
    TTextEditor(std::basic_string<Unit>& units, size_t begin, TIniReading reading);

    // Applies one operation; what it did.
    TEditStatus Apply(const TUnitEdit<Unit>& edit);

    // After Apply gave Mismatch: the value the entry holds, in the file's
    // units; nullopt when the entry is missing.
    const std::optional<std::basic_string<Unit>>& Current() const { return fCurrent; }

private:
    using TView = std::basic_string_view<Unit>;

    // Set, and AddSection, which adds a missing section's header as Set does.
    TEditStatus Set(const TUnitEdit<Unit>& edit);
    TEditStatus DeleteEntry(const TUnitEdit<Unit>& edit);
    TEditStatus DeleteSection(const TUnitEdit<Unit>& edit);

    // The first line end of the text; CR LF when it has none.
    TView LineEnd() const;
    // Replaces units[at, at + length) with `with`.
    void Splice(size_t at, size_t length, TView with);
    // Removes the ranges [first, second), in order and not overlapping.
    void Remove(const std::vector<std::pair<size_t, size_t>>& ranges);

    std::basic_string<Unit>& fUnits;
    size_t fBegin;
    size_t fEnd;
    TIniReading fReading;
    std::optional<std::basic_string<Unit>> fCurrent;
};

extern template class TTextEditor<char>;
extern template class TTextEditor<char16_t>;

}  // namespace dizevar::detail
