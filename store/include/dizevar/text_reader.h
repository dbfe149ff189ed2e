// Reading text files: the whole file in one piece, decoded by its
// byte-order mark, split into lines.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dizevar/export.h"

namespace dizevar {

// Makes a file-system path of a UTF-16 text (as UTF-8 bytes).
DIZEVAR_API std::filesystem::path PathFromText(std::u16string_view path);

// Decodes the bytes of a text file. EF BB BF: strict UTF-8 (an ill-formed
// sequence gives the empty text); FF FE: UTF-16LE; FE FF: UTF-16BE (an odd
// last byte is dropped); unmarked: UTF-8 when the bytes are well-formed
// UTF-8, else Windows-1252. The text ends before its first NUL.
DIZEVAR_API std::u16string DecodeText(std::string_view bytes);

// Reads the whole file at `path` and decodes it as DecodeText does.
// Throws EFOpenError when the file cannot be opened or read.
DIZEVAR_API std::u16string ReadTextFile(const std::filesystem::path& path);

// Calls onLine(line) for each line of `text`. A line ends at CR LF, CR or
// LF; a break at the very end opens no further line, and the empty text has
// no lines.
DIZEVAR_API void ForEachLine(std::u16string_view text, const std::function<void(std::u16string_view)>& onLine);

// The lines of `text`, split as ForEachLine does.
DIZEVAR_API std::vector<std::u16string> SplitLines(std::u16string_view text);

}  // namespace dizevar
