// The bytes of a save, built straight from the section table.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "dizevar/ini_rules.h"
#include "platform/big_block.h"

namespace dizevar::detail {

class TSectionTable;

// A block of bytes and how many of them are used.
struct TSavedBytes {
    TBigBlock<char> block;
    size_t size = 0;

    std::string_view View() const { return {block.get(), size}; }
};

// A text of the table that a saved file would give back as something else:
// in section `section`, the name (entry -1) or entry `entry`.
struct TUnkeptEntry {
    int32_t section = -1;
    int32_t entry = -1;
    TUnkeptText unkept{};
};

// What a save of the table writes, or why it must not write at all.
struct TSaveText {
    TSavedBytes bytes;                   // empty when `unkept` is set
    std::optional<TUnkeptEntry> unkept;  // the first text FindUnkeptText refuses
};

// Every section as PutSavedSection (format/line_rules.h) writes it, in the save's
// encoding (SaveEncoding in text/text_encoding.h), its mark first; or, when
// the table holds a text the file could not keep (FindUnkeptText in
// dizevar/ini_rules.h), the first such text, in position order, and no bytes.
TSaveText IniTextBytes(const TSectionTable& sections);

}  // namespace dizevar::detail
