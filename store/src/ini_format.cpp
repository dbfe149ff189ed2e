#include "ini_format.h"

#include <string>
#include <utility>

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
    if (detail::EntryParts(written).ident != Ident)
        return TUnkeptText{TEntryText::Ident, TUnkeptReason::EqualsInIdent};
    if (detail::KindOfLine(written) != detail::TLineKind::Entry)
        return TUnkeptText{TEntryText::Ident, TUnkeptReason::ReadsAsHeader};
    return std::nullopt;
}

}  // namespace dizevar
