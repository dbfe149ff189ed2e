// Reading a text file whole, into the buffer its bytes are decoded in.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "text/text_decoding.h"

namespace dizevar::detail {

// Reads the whole file at `path`, laid out as RawTextFor lays out bytes.
// Throws EFOpenError when the file cannot be opened or read.
TRawText ReadRawFile(const std::filesystem::path& path);

// Decode(ReadRawFile(path)).
TDecodedText ReadDecodedFile(const std::filesystem::path& path);

// The bytes of the whole file at `path`, with room for `room` more beyond
// them. Throws EFOpenError when the file cannot be opened or read.
std::string ReadFileBytes(const std::filesystem::path& path, size_t room = 0);

// The text of a file's bytes as the load reads it: decoded, cut at the first NUL.
std::u16string DecodeText(std::string_view bytes);

}  // namespace dizevar::detail
