/// \file
/// Reading text files as the store's load reads them: the whole file in one
/// piece, decoded by its byte-order mark, split into lines; an INI file into
/// a store in either reading.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "dizevar/export.h"
#include "dizevar/ini_reading.h"

namespace dizevar {

class TZemDIZEvar;

/// The file-system path that the text `Path` names (here: its UTF-8 bytes).
DIZEVAR_API std::filesystem::path PathFromText(std::u16string_view Path);

/// Reads the whole file at `Path` and decodes it as the store's load does:
/// EF BB BF: strict UTF-8 (an ill-formed sequence gives the empty text);
/// FF FE: UTF-16LE; FE FF: UTF-16BE (an odd last byte is dropped); unmarked:
/// UTF-8 when the bytes are well-formed UTF-8, else Windows-1252. The text
/// ends before its first NUL. Throws EFOpenError when the file cannot be
/// opened or read.
DIZEVAR_API std::u16string ReadTextFile(const std::filesystem::path& Path);

/// The text of a file's bytes, decoded as ReadTextFile decodes them, but
/// whole: what follows a NUL stays.
DIZEVAR_API std::u16string DecodeTextBytes(std::string_view Bytes);

/// Replaces the sections of `Store` with those the INI file at `Path` holds
/// in `Reading`, when it has at least one line, as Store.LoadINI(Path) does
/// for the exact reading. An empty path does nothing. Throws EFOpenError.
DIZEVAR_API void ReadINI(TZemDIZEvar& Store, std::u16string_view Path, TIniReading Reading = TIniReading::Exact);

/// Calls onLine(line) for each line of `Text`. A line ends at CR LF, CR or
/// LF; a break at the very end opens no further line, and the empty text has
/// no lines.
DIZEVAR_API void ForEachLine(std::u16string_view Text, const std::function<void(std::u16string_view)>& OnLine);

}  // namespace dizevar
