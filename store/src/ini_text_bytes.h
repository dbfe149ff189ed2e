// The bytes of a save, built straight from the section table.
#pragma once

#include <string_view>

#include "big_block.h"

namespace dizevar::detail {

class TSectionTable;

// A block of bytes and how many of them are used.
struct TSavedBytes {
    TBigBlock<char> block;
    size_t size = 0;

    std::string_view View() const { return {block.get(), size}; }
};

// Every section as PutSavedSection (ini_format.h) writes it, in the save's
// encoding (SaveEncoding in text_encoding.h), its mark first.
TSavedBytes IniTextBytes(const TSectionTable& sections);

}  // namespace dizevar::detail
