// What the tool asks of a document beyond its own queries: where a section
// or an entry stands, counted as the store counts, which `exists` prints.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "dizevar/ini_document.h"

namespace dizevar::cli {

// The last section named `name`, which answers for that name, or null.
std::optional<TIniSection> LastSection(const TIniDocument& doc, std::string_view name);

// The position of that section among all sections of the file, repeated
// ones included, from 0; -1 when there is none.
int64_t SectionPosition(const TIniDocument& doc, std::string_view name);

// The position of the last entry `ident` within that section, from 0; -1
// when there is none.
int64_t EntryPosition(const TIniDocument& doc, std::string_view section, std::string_view ident);

}  // namespace dizevar::cli
