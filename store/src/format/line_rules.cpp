#include "format/line_rules.h"

#include <string>
#include <utility>

#include "dizevar/text_reader.h"

namespace dizevar {

std::optional<TUnkeptText> FindUnkeptText(std::u16string_view Section, std::u16string_view Ident,
                                          std::u16string_view Value) {
    const std::pair<TEntryText, std::u16string_view> texts[] = {
        {TEntryText::Section, Section}, {TEntryText::Ident, Ident}, {TEntryText::Value, Value}};
    for (const auto& [which, text] : texts)
        if (const std::optional<TUnkeptReason> reason = detail::UnkeptInLine(text)) return TUnkeptText{which, *reason};

    // The entry line as the save writes it, read back as the load reads it.
    std::u16string line;
    detail::PutEntryLine(Ident, Value, [&](std::u16string_view piece) { line.append(piece); });
    const std::u16string_view written(line);
    if (detail::EntryParts(written).ident != Ident) return TUnkeptText{TEntryText::Ident, TUnkeptReason::EqualsInIdent};
    if (detail::KindOfLine(written) != detail::TLineKind::Entry)
        return TUnkeptText{TEntryText::Ident, TUnkeptReason::ReadsAsHeader};
    return std::nullopt;
}

std::string UnkeptTextMessage(const TUnkeptText& unkept, std::string_view sectionName, std::string_view identName,
                              std::string_view valueName) {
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
    }
    return message;
}

void ForEachLine(std::u16string_view text, const std::function<void(std::u16string_view)>& onLine) {
    detail::ForEachTextLine(text, onLine);
}

}  // namespace dizevar

namespace dizevar::detail {

std::vector<std::u16string> SplitLines(std::u16string_view text) {
    std::vector<std::u16string> lines;
    ForEachTextLine(text, [&](std::u16string_view line) { lines.emplace_back(line); });
    return lines;
}

}  // namespace dizevar::detail
