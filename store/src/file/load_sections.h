// The load of a file's bytes held in memory into a section table.
#pragma once

#include <string_view>

#include "dizevar/ini_reading.h"
#include "table/section_table.h"

namespace dizevar::detail {

// Fills `sections` from a file's bytes as a load in `reading` reads a file;
// false when they hold no line.
bool LoadSectionsFromBytes(std::string_view bytes, TSectionTable& sections, TIniReading reading);

// The same load without a copy of the bytes where none is needed: the text
// of a UTF-8 file is its bytes, and `sections` refers to them where they
// lie, so they must stay unchanged for as long as `sections` lives.
bool LoadSectionsOverBytes(std::string_view bytes, TSectionTable& sections, TIniReading reading);

}  // namespace dizevar::detail
