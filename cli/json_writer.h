// JSON text of the document's UTF-8 texts, and of the tool's own UTF-16
// arguments in messages.
#pragma once

#include <string>
#include <string_view>

#include "output.h"

namespace dizevar::cli {

// Writes the UTF-8 `text` as a JSON string: '"' and '\\' escaped, every
// control character (below U+0020, and U+007F) as \uXXXX, everything else
// as it is.
void WriteJsonString(TOutput& out, std::string_view text);

// `text` as a JSON string, as WriteJsonString writes it; for messages that
// must show a name without letting its control characters reach the
// terminal.
std::string JsonQuoted(std::string_view text);
// The same for an argument's UTF-16 text; a lone surrogate shows as its
// escape.
std::string JsonQuoted(std::u16string_view text);

// Writes one entry as the array [IDENT, VALUE].
void WriteJsonEntry(TOutput& out, std::string_view ident, std::string_view value);

}  // namespace dizevar::cli
