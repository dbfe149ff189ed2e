/// \file
/// Conversions between UTF-8 bytes and UTF-16 texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dizevar/export.h"

namespace dizevar {

/// Decodes well-formed UTF-8 (no overlong forms, no encoded surrogates,
/// nothing above U+10FFFF, no cut-off sequence); nullopt for anything else.
DIZEVAR_API std::optional<std::u16string> Utf8ToUtf16(std::string_view Bytes);

/// Encodes UTF-16 as UTF-8; a lone surrogate, which UTF-8 cannot carry,
/// becomes U+FFFD.
DIZEVAR_API std::string Utf16ToUtf8(std::u16string_view Text);

}  // namespace dizevar
