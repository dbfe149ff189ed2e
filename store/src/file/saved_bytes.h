// The bytes of a save, built straight from the section table.
#pragma once

#include <string_view>

#include "platform/big_block.h"

namespace dizevar::detail {

class TSectionTable;

// A block of bytes and how many of them are used.
struct TSavedBytes {
    TBigBlock<char> block;
    size_t size = 0;

    std::string_view View() const { return {block.get(), size}; }
};

// Every section as PutSavedSection (format/line_rules.h) writes it, in the save's
// encoding (SaveEncoding in text/text_encoding.h), its mark first.
TSavedBytes IniTextBytes(const TSectionTable& sections);

}  // namespace dizevar::detail
