// A text file decoded into a buffer of its own, with no copy of its bytes
// kept beside it: the bytes are read into the upper half of the buffer and
// widened to UTF-16 from the front, so the two never need to coexist.
#pragma once

#include <filesystem>
#include <string_view>

#include "big_block.h"

namespace dizevar::detail {

// The decoded text is data[begin, begin + size). It runs to the end of the
// file: cutting it at its first NUL is left to the reader.
struct TDecodedText {
    TUnitBlock data;
    size_t begin = 0;
    size_t size = 0;

    std::u16string_view View() const { return {data.get() + begin, size}; }
};

// Reads the whole file at `path` and decodes it by its byte-order mark.
// Throws EFOpenError when the file cannot be opened or read.
TDecodedText ReadDecodedFile(const std::filesystem::path& path);

// Decodes `bytes` as ReadDecodedFile decodes a file's bytes.
TDecodedText DecodeBytes(std::string_view bytes);

// The part of `text` before its first NUL.
std::u16string_view BeforeNul(std::u16string_view text);

}  // namespace dizevar::detail
