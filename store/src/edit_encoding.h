// What the editor needs of the encodings: which one a file's bytes are in,
// as the load decides it, and each text written in it without loss.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dizevar::detail {

enum class TFileEncoding {
    Utf8Marked,   // EF BB BF, then UTF-8
    Utf16LE,      // FF FE
    Utf16BE,      // FE FF
    Utf8,         // no mark, and every byte well-formed UTF-8 (plain ASCII included)
    Windows1252,  // no mark, and not UTF-8
};

// The encoding the load reads `bytes` in.
TFileEncoding EncodingOf(std::string_view bytes);

// The number of bytes of the mark of that encoding.
size_t MarkSize(TFileEncoding encoding);

// Whether `bytes` are well-formed UTF-8.
bool IsUtf8(std::string_view bytes);
// Whether every byte is below 0x80.
bool IsAscii(std::string_view bytes);

// The first code unit of `text` that `encoding` cannot write (a character
// outside Windows-1252, a lone surrogate in UTF-8), or nullopt.
std::optional<char16_t> Unwritable(std::u16string_view text, TFileEncoding encoding);

// `text` in the 8-bit `encoding` (UTF-8 or Windows-1252); every unit must be
// writable in it.
std::string EncodeNarrow(std::u16string_view text, TFileEncoding encoding);

}  // namespace dizevar::detail
