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

// A file's bytes, read into the buffer they will be decoded in.
struct TRawText {
    TUnitBlock data;
    unsigned char* bytes = nullptr;
    size_t size = 0;
    int mark = 0;  // which byte-order mark the bytes begin with; 0: none

    // The bytes of a file without a byte-order mark; empty for one with a mark.
    std::string_view UnmarkedBytes() const {
        return mark == 0 ? std::string_view(reinterpret_cast<const char*>(bytes), size) : std::string_view();
    }
};

// Reads the whole file at `path`. Throws EFOpenError when the file cannot
// be opened or read.
TRawText ReadRawFile(const std::filesystem::path& path);
// A copy of `bytes`, laid out as ReadRawFile lays out a file's bytes.
TRawText RawBytes(std::string_view bytes);
// Decodes the bytes by their byte-order mark, where they lie. For an
// unmarked text whose first n bytes are ASCII, code unit i is byte i for
// every i below n.
TDecodedText Decode(TRawText raw);

// Decode(ReadRawFile(path)).
TDecodedText ReadDecodedFile(const std::filesystem::path& path);

// Decode(RawBytes(bytes)).
TDecodedText DecodeBytes(std::string_view bytes);

}  // namespace dizevar::detail
