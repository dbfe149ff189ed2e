// JSON text of the store's UTF-16 texts.
#pragma once

#include <string>
#include <string_view>

#include "dizevar/zem_dizevar.h"

namespace dizevar::cli {

// Appends `text` as a JSON string: '"' and '\' escaped, every control
// character (below U+0020, and U+007F) and every lone surrogate as \uXXXX, so
// that each code unit shows exactly; everything else as UTF-8.
void AppendJsonString(std::string& out, std::u16string_view text);

// Appends one entry as the array [IDENT, VALUE].
void AppendJsonEntry(std::string& out, const TIdentPair& entry);

}  // namespace dizevar::cli
