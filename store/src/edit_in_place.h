// The editor on a file's bytes, edited where they lie.
#pragma once

#include <span>
#include <string>

#include "dizevar/ini_editor.h"

namespace dizevar::detail {

// Applies `edits` in order to the INI file whose bytes `bytes` holds, in
// place (room reserved beyond its size spares a copy when lines are added).
// `bytes` holds the new file when the result is Changed, and anything
// otherwise. Throws EEditError as EditINIBytes does.
TEditResult EditBytesInPlace(std::string& bytes, std::span<const TIniEdit> edits);

}  // namespace dizevar::detail
