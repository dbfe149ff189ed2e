// JSON text of the store's UTF-16 texts.
#pragma once

#include <string>
#include <string_view>

#include "dizevar/zem_dizevar.h"
#include "output.h"

namespace dizevar::cli {

// Writes `text` as a JSON string: '"' and '\' escaped, every control
// character (below U+0020, and U+007F) and every lone surrogate as \uXXXX, so
// that each code unit shows exactly; everything else as UTF-8.
void WriteJsonString(TOutput& out, std::u16string_view text);

// `text` as a JSON string, as WriteJsonString writes it; for messages that
// must show a name from a file without letting its control characters reach
// the terminal.
std::string JsonQuoted(std::u16string_view text);

// Writes one entry as the array [IDENT, VALUE].
void WriteJsonEntry(TOutput& out, const TIdentPair& entry);

}  // namespace dizevar::cli
