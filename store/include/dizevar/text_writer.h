// Writing text files safely: the old file stays whole until the new one is
// complete on the disk.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "dizevar/export.h"

namespace dizevar {

// The bytes of `text` as a file: plain ASCII without a mark when every code
// unit is below 0x80, else EF BB BF and UTF-8 (a lone surrogate becomes
// U+FFFD). The empty text gives no bytes.
DIZEVAR_API std::string EncodeText(std::u16string_view text);

// Replaces the file at `path` with `bytes`: written to a new file beside it,
// flushed, then renamed over it, so that a failure at any point leaves the
// old file as it was. A symbolic link is kept and the file it points to
// replaced; the old file's permission bits (and owner, where allowed) stay.
// Throws EFCreateError when the file cannot be created (nothing is written)
// and EWriteError when writing or flushing fails.
DIZEVAR_API void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// EncodeText, then WriteFileAtomically.
DIZEVAR_API void WriteTextFile(const std::filesystem::path& path, std::u16string_view text);

}  // namespace dizevar
