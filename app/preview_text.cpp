#include "preview_text.h"

#include <algorithm>

#include "dizevar/text_reader.h"

// PreviewText: the lines of the store's line splitting joined with LF, in
// one buffer of the text's length (the joined text is never longer).
QString PreviewText(std::u16string_view path)
{
    const std::u16string text = dizevar::ReadTextFile(dizevar::PathFromText(path));
    QString shown(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* out = shown.data();
    bool first = true;
    dizevar::ForEachLine(text, [&](std::u16string_view line) {
        if (!first)
            *out++ = QChar(u'\n');
        first = false;
        out = std::copy(line.begin(), line.end(), out);
    });
    shown.truncate(out - shown.data());
    return shown;
}
