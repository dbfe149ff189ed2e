#include "preview_text.h"

#include "dizevar/text_reader.h"
#include "text_conversion.h"

// PreviewText: one pass over the decoded text turns every CR LF and every
// lone CR into LF, then drops a break at the very end, which opens no
// further line. This gives the lines of dizevar::ForEachLine joined with LF,
// without a string per line.
QString PreviewText(std::u16string_view path)
{
    const std::u16string text = dizevar::ReadTextFile(dizevar::PathFromText(path));
    QString shown(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* out = shown.data();
    const char16_t* p = text.data();
    const char16_t* const end = p + text.size();
    while (p != end) {
        char16_t c = *p++;
        if (c == u'\r') {
            if (p != end && *p == u'\n')
                ++p;
            c = u'\n';
        }
        *out++ = QChar(c);
    }
    qsizetype length = out - shown.data();
    if (length > 0 && shown.at(length - 1) == u'\n')
        --length;
    shown.truncate(length);
    return shown;
}
