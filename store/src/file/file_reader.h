// Reading a text file whole, into the buffer its bytes are decoded in.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "text/text_decoding.h"

namespace dizevar::detail {

// Reads the whole file at `path`, laid out as RawTextFor lays out bytes.
// Throws EFOpenError when the file cannot be opened or read.
TRawText ReadRawFile(const std::filesystem::path& path, TRawLayout layout = TRawLayout::ForUnits);

// Decode(ReadRawFile(path)).
TDecodedText ReadDecodedFile(const std::filesystem::path& path);

// Everything `in` gives until its end, where `size` bytes are expected,
// with room for `room` more beyond them. `in` has Read(out, n) as the
// platform's open files have.
template <class Reader>
std::string ReadAll(Reader& in, size_t size, size_t room) {
    std::string bytes;
    bytes.reserve(size + room);
    bytes.resize(size);
    bytes.resize(in.Read(bytes.data(), size));
    // A file that tells no size, or one that grew meanwhile.
    char more[65536];
    while (const size_t n = in.Read(more, sizeof more)) bytes.append(more, n);
    return bytes;
}

// The bytes of the whole file at `path`, with room for `room` more beyond
// them. Throws EFOpenError when the file cannot be opened or read.
std::string ReadFileBytes(const std::filesystem::path& path, size_t room = 0);

// The text of a file's bytes as the load reads it: decoded, cut at the first NUL.
std::u16string DecodeText(std::string_view bytes);

}  // namespace dizevar::detail
