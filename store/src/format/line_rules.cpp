/*
 * Decides whether a section name, ident and value come back unchanged after a save and a load, and
 * words the reason when they do not. FindUnkeptText first refuses texts that no line can hold. It
 * then writes the header and entry line as the save does and reads them back in the given reading.
 * UnkeptTextMessage turns its answer into a sentence naming the refused text. ForEachLine and
 * SplitLines expose the line splitting of ForEachTextLine.
 */
#include "format/line_rules.h"

#include <string>
#include <utility>

#include "dizevar/text_reader.h"

namespace dizevar {

std::optional<TUnkeptText> FindUnkeptText(std::u16string_view Section, std::u16string_view Ident,
                                          std::u16string_view Value, TIniReading Reading) {
    const std::pair<TEntryText, std::u16string_view> texts[] = {
        {TEntryText::Section, Section}, {TEntryText::Ident, Ident}, {TEntryText::Value, Value}};
    // The section, ident and value are checked in that order, so the first refused one is
    // reported. For example, a section name with a line break is reported even when the value
    // holds one too.
    for (const auto& [which, text] : texts)
        if (const std::optional<TUnkeptReason> reason = detail::UnkeptInLine(text)) return TUnkeptText{which, *reason};

    // The header and the entry line as the save writes them, read back as
    // the load reads them in `Reading`. (The editor's lines in the common
    // reading differ only by blanks around the texts, which that reading
    // drops alike.)
    std::u16string header;
    detail::PutHeaderLine(Section, [&](std::u16string_view piece) { header.append(piece); });
    const detail::TLineTexts<char16_t> headerRead = detail::LineTexts(std::u16string_view(header), Reading);
    // A header that does not read back as a header with the same name is reported as BlankAtEdge
    // on the section.
    if (headerRead.kind != detail::TLineKind::Header || headerRead.name != Section)
        return TUnkeptText{TEntryText::Section, TUnkeptReason::BlankAtEdge};

    std::u16string line;
    detail::PutEntryLine(Ident, Value, [&](std::u16string_view piece) { line.append(piece); });
    const detail::TLineTexts<char16_t> read = detail::LineTexts(std::u16string_view(line), Reading);
    if (read.kind == detail::TLineKind::Entry && read.name == Ident && read.value == Value) return std::nullopt;
    // Why not, the ident before the value.
    if (Reading == TIniReading::Common && !Ident.empty() &&
        (detail::IsBlank(Ident.front()) || detail::IsBlank(Ident.back())))
        return TUnkeptText{TEntryText::Ident, TUnkeptReason::BlankAtEdge};
    // Reached only when the entry line reads back differently. In the common reading, blanks at
    // the ident's edges are reported before an "=" in it.
    if (Ident.find(u'=') != std::u16string_view::npos)
        return TUnkeptText{TEntryText::Ident, TUnkeptReason::EqualsInIdent};
    if (read.kind == detail::TLineKind::Header) return TUnkeptText{TEntryText::Ident, TUnkeptReason::ReadsAsHeader};
    if (read.kind == detail::TLineKind::Comment) return TUnkeptText{TEntryText::Ident, TUnkeptReason::ReadsAsComment};
    // Whatever no ident check accounts for is reported against the value as BlankAtEdge.
    return TUnkeptText{TEntryText::Value, TUnkeptReason::BlankAtEdge};
}

std::string UnkeptTextMessage(const TUnkeptText& unkept, std::string_view sectionName, std::string_view identName,
                              std::string_view valueName) {
    // The name is the caller's wording for the refused text. EqualsInIdent, ReadsAsHeader and
    // ReadsAsComment always use the ident's wording (ReadsAsHeader the value's too), whichever
    // text was refused.
    const std::string_view name = unkept.text == TEntryText::Section ? sectionName
                                  : unkept.text == TEntryText::Ident ? identName
                                                                     : valueName;
    std::string message;
    switch (unkept.reason) {
    case TUnkeptReason::LineBreak:
        message = std::string(name) + " holds a line break, which an INI file cannot keep";
        break;
    case TUnkeptReason::Nul:
        message = std::string(name) + " holds a NUL character, which an INI file cannot keep";
        break;
    case TUnkeptReason::EqualsInIdent:
        message = std::string(identName) + " holds \"=\", which would end the ident when the file is read";
        break;
    case TUnkeptReason::ReadsAsHeader:
        message = std::string(identName) + " beginning with \"[\" and " + std::string(valueName) +
                  " ending with \"]\" would be read as a section header";
        break;
    case TUnkeptReason::BlankAtEdge:
        message = std::string(name) + " begins or ends with a space or tab, which the common reading drops";
        break;
    case TUnkeptReason::ReadsAsComment:
        message = std::string(identName) +
                  " begins with \";\" or \"#\", which makes the line a comment in the common reading";
        break;
    }
    return message;
}

// Hands each line of text to onLine as ForEachTextLine splits it.
void ForEachLine(std::u16string_view text, const std::function<void(std::u16string_view)>& onLine) {
    detail::ForEachTextLine(text, onLine);
}

}  // namespace dizevar

namespace dizevar::detail {

// Collects the lines as owned copies, in order.
std::vector<std::u16string> SplitLines(std::u16string_view text) {
    std::vector<std::u16string> lines;
    ForEachTextLine(text, [&](std::u16string_view line) { lines.emplace_back(line); });
    return lines;
}

}  // namespace dizevar::detail
