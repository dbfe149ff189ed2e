// What the editor asks of the encodings beyond text_encoding.h: which new
// text a file's encoding cannot hold, and a text written in an 8-bit
// encoding without its mark.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text_encoding.h"

namespace dizevar::detail {

// Whether every byte is below 0x80.
inline bool IsAsciiBytes(std::string_view bytes) {
    for (char b : bytes)
        if (static_cast<unsigned char>(b) >= 0x80) return false;
    return true;
}

// Whether `bytes` are well-formed UTF-8.
inline bool IsUtf8Bytes(std::string_view bytes) {
    return IsUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// The number of bytes of the mark of `encoding`.
inline size_t MarkSize(TTextEncoding encoding) { return MarkBytes(MarkOf(encoding)).size(); }

// The first code unit of `text` that `encoding` cannot write without loss
// (a character outside Windows-1252; a lone surrogate in UTF-8, which would
// become U+FFFD), or nullopt.
std::optional<char16_t> Unwritable(std::u16string_view text, TTextEncoding encoding);

// `text` in the 8-bit `encoding` (UTF-8 or Windows-1252), without a mark;
// every unit must be writable in it.
std::string EncodeNarrow(std::u16string_view text, TTextEncoding encoding);

}  // namespace dizevar::detail
