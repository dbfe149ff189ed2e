#include "preview_text.h"

#include "dizevar/text_reader.h"
#include "text_conversion.h"

// PreviewText: the lines are joined with LF into one text, in one pass, so
// that the memo takes the whole file at once.
QString PreviewText(std::u16string_view path)
{
    const std::u16string text = dizevar::ReadTextFile(dizevar::PathFromText(path));
    QString shown;
    shown.reserve(static_cast<qsizetype>(text.size()));
    bool first = true;
    dizevar::ForEachLine(text, [&](std::u16string_view line) {
        if (!first)
            shown.append(u'\n');
        first = false;
        shown.append(reinterpret_cast<const QChar*>(line.data()), static_cast<qsizetype>(line.size()));
    });
    return shown;
}
