/*
 * Locates sections and entries of a parsed document by scanning backwards, so that the last of a
 * repeated name is the one found. LastSection and EntryPosition both build on SectionPosition, and
 * absence comes back as -1 or nullopt.
 */
#include "query.h"

namespace dizevar::cli {

int64_t SectionPosition(const TIniDocument& doc, std::string_view name) {
    const auto sections = doc.Sections();
    // The test i-- > 0 walks from size-1 down to 0 without unsigned wrap-around, and skips the
    // loop when the list is empty.
    for (size_t i = sections.size(); i-- > 0;)
        if (sections[i].Name() == name) return static_cast<int64_t>(i);
    return -1;
}

std::optional<TIniSection> LastSection(const TIniDocument& doc, std::string_view name) {
    const int64_t at = SectionPosition(doc, name);
    if (at < 0) return std::nullopt;
    return doc.Sections()[static_cast<size_t>(at)];
}

int64_t EntryPosition(const TIniDocument& doc, std::string_view section, std::string_view ident) {
    const std::optional<TIniSection> found = LastSection(doc, section);
    if (!found) return -1;
    const auto entries = found->Entries();
    for (size_t j = entries.size(); j-- > 0;)
        if (entries[j].Ident() == ident) return static_cast<int64_t>(j);
    return -1;
}

}  // namespace dizevar::cli
