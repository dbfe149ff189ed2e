// The bytes of a save, built straight from the section table.
#pragma once

#include <string>

namespace dizevar::detail {

class TSectionTable;

// Each section as "[name]", one "ident=value" line per entry and an empty
// line, every line ending in CR LF; encoded as EncodeText encodes: plain
// ASCII when every code unit is below 0x80, else EF BB BF and UTF-8.
std::string IniTextBytes(const TSectionTable& sections);

}  // namespace dizevar::detail
