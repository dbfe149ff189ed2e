/*
 * Tells whether a section, ident and value would survive a save and a load unchanged, and splits a
 * text into lines by the line rules. FindUnkeptText first rejects a line break or NUL in any of
 * the three texts, then writes the entry line and reads it back.
 */
#include "ini_format.h"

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
    // An ident holding "=" splits at its first one: ident "a=b" with value "c" writes "a=b=c",
    // which reads back with ident "a".
    if (detail::EntryParts(written).ident != Ident) return TUnkeptText{TEntryText::Ident, TUnkeptReason::EqualsInIdent};
    // Ident "[x" with value "]" writes "[x=]", which has "[" first and "]" last and so reads as a
    // header.
    if (detail::KindOfLine(written) != detail::TLineKind::Entry)
        return TUnkeptText{TEntryText::Ident, TUnkeptReason::ReadsAsHeader};
    return std::nullopt;
}

void ForEachLine(std::u16string_view text, const std::function<void(std::u16string_view)>& onLine) {
    detail::ForEachTextLine(text, onLine);
}

std::vector<std::u16string> SplitLines(std::u16string_view text) {
    std::vector<std::u16string> lines;
    detail::ForEachTextLine(text, [&](std::u16string_view line) { lines.emplace_back(line); });
    return lines;
}

}  // namespace dizevar
