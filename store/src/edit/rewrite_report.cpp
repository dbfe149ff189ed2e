#include "edit/rewrite_report.h"

#include <string>

#include "file/file_reader.h"
#include "format/line_rules.h"
#include "text/text_encoding.h"

namespace dizevar::detail {

// The lines are read in the exact reading, which the rewrite uses; a comment
// is what the common reading takes for one. The layout ends each section
// with one blank line, so the first blank line after a section's lines is
// not counted as dropped.
TRewriteReport RewriteReportOf(std::string_view before, std::string_view after) {
    TRewriteReport report;
    if (before == after) return report;
    const std::u16string text = DecodeText(before);
    const std::u16string_view all = text;
    bool inSection = false;
    size_t blanks = 0;  // blank lines since the last other line
    auto endBlanks = [&](bool sectionEnds) {
        report.blankLines += sectionEnds && blanks > 0 ? blanks - 1 : blanks;
        blanks = 0;
    };
    ForEachTextLine(all, [&](std::u16string_view line) {
        const size_t eq = line.find(u'=');
        const TLineKind kind = ReadLineAs<TIniReading::Exact>(line, eq).kind;
        if (kind == TLineKind::Blank) {
            ++blanks;
            return;
        }
        endBlanks(kind == TLineKind::Header && inSection);
        if (kind == TLineKind::Header) inSection = true;
        if (!inSection) {
            ++report.linesBeforeFirstSection;
            return;
        }
        if (eq == std::u16string_view::npos && ReadLineAs<TIniReading::Common>(line, eq).kind == TLineKind::Comment)
            ++report.commentsMadeEntries;
        // The line's end: the units right after it in the text.
        const size_t end = static_cast<size_t>(line.data() - all.data()) + line.size();
        if (all.substr(end, 2) != u"\r\n") ++report.lineEndsChanged;
    });
    endBlanks(inSection);
    report.encodingChanged = DetectEncoding(before) != DetectEncoding(after);
    return report;
}

}  // namespace dizevar::detail
