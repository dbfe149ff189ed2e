// FILE of a reading command: a path, or "-" for standard input.
#pragma once

#include <string_view>

#include "dizevar/ini_document.h"
#include "dizevar/ini_reading.h"

namespace dizevar::cli {

// Reads FILE as a document in `reading`. "-" is standard input, read whole
// into memory and parsed as a file's bytes are. With `missingAsEmpty` a
// FILE that does not exist reads as an empty one. Throws ECliError when
// standard input cannot be read, and EFileError for a FILE that cannot be.
TIniDocument ReadDocument(std::u16string_view file, TIniReading reading, bool missingAsEmpty = false);

}  // namespace dizevar::cli
