// The bytes of a save, built straight from the section table.
#pragma once

#include <string_view>

#include "big_block.h"

namespace dizevar::detail {

class TSectionTable;

// Every section as PutSavedSection (ini_format.h) writes it, encoded as
// EncodeText encodes: plain ASCII when every code unit is below 0x80, else
// EF BB BF and UTF-8.
class TBytes {
public:
    explicit TBytes(size_t capacity) : fBlock((capacity + 1) / 2 + 1) {}
    char* data() const { return reinterpret_cast<char*>(fBlock.get()); }
    void SetSize(size_t size) { fSize = size; }
    std::string_view View() const { return {data(), fSize}; }

private:
    TUnitBlock fBlock;
    size_t fSize = 0;
};
TBytes IniTextBytes(const TSectionTable& sections);

}  // namespace dizevar::detail
