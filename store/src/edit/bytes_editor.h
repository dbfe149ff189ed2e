// The editor on a file's bytes, edited where they lie.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "dizevar/ini_editor.h"
#include "text/text_encoding.h"

namespace dizevar::detail {

// Applies `edits` in order to the INI file whose bytes `bytes` holds, in
// place (room reserved beyond its size spares a copy when lines are added).
// `bytes` holds the new file when the result is Changed, and anything
// otherwise. The lines are read in `reading`. Throws EEditError as
// EditINIBytes does.
TEditResult EditBytesInPlace(std::string& bytes, std::span<const TIniEdit> edits, TIniReading reading);

// Throws EEditError for a file whose bytes the load cannot read as text
// although it has some: ill-formed UTF-8 after a UTF-8 mark reads as no
// line at all, so any edit would lose them. `encoding` is DetectEncoding(bytes).
void CheckReadsAsText(std::string_view bytes, TTextEncoding encoding);

}  // namespace dizevar::detail
