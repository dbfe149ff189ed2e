// LoadINI and SaveINI: the INI text format.
//
// A line is a section header ("[" first, "]" last, at least two characters),
// a blank line (no characters), or an entry: the ident before the first "=",
// the value after it; a line without "=" is an entry with an empty ident and
// the whole line as its value. Lines before the first header are ignored.
// Nothing is trimmed and there is no comment syntax.
#include <string>

#include "decoded_text.h"
#include "dizevar/text_reader.h"
#include "dizevar/text_writer.h"
#include "dizevar/zem_dizevar.h"
#include "ini_line_scan.h"
#include "ini_text_bytes.h"
#include "section_table.h"

namespace dizevar {

namespace {

bool IsSection(const char16_t* begin, const char16_t* end) {
    return end - begin >= 2 && *begin == u'[' && end[-1] == u']';
}

}  // namespace

// The sections refer to the decoded text where it lies; nothing is copied
// line by line. The store changes only once the whole file has been read.
void TZemDIZEvar::LoadINI(std::u16string_view DIZEvarPath) {
    if (DIZEvarPath.empty()) return;
    detail::TDecodedText text = detail::ReadDecodedFile(PathFromText(DIZEvarPath));
    const std::u16string_view view = text.View();
    detail::TSectionTable sections(std::move(text));
    bool inSection = false;
    const bool anyLine = detail::ScanIniLines(view, [&](const char16_t* b, const char16_t* e, const char16_t* eq) {
        if (IsSection(b, e)) {
            sections.AddLoadedSection(b + 1, e - 1);
            inSection = true;
        } else if (b != e && inSection) {
            sections.AddLoadedEntry(b, e, eq);
        }
    });
    if (!anyLine) return;  // no lines: the store stays as it was
    *fSections = std::move(sections);
    fFilePath.assign(DIZEvarPath);
}

void TZemDIZEvar::SaveINI(std::u16string_view DIZEvarPath) {
    const std::u16string& target = DIZEvarPath.empty() ? fFilePath : std::u16string(DIZEvarPath);
    const detail::TBytes bytes = detail::IniTextBytes(*fSections);
    WriteFileAtomically(PathFromText(target), bytes.View());
}

}  // namespace dizevar
