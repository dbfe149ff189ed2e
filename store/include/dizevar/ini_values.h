/// \file
/// Typed values of INI entries: how a value's text reads as a bool, an
/// integer or a double, and the text that each writes. The document
/// (dizevar/ini_document.h) and the tool read and write values with these,
/// so a program and a script agree on what a value means.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "dizevar/export.h"

namespace dizevar {

/// "true", "yes", "on", "1" and "false", "no", "off", "0", in any ASCII
/// case; nullopt for any other text.
DIZEVAR_API std::optional<bool> ParseBool(std::string_view Text);

/// The integer of `Text` (decimal with an optional sign, or "0x"/"0X" and
/// hexadecimal digits, an optional "-" before it) within [Min, Max]; nullopt
/// for anything else. ParseInteger<T> calls it with T's limits.
DIZEVAR_API std::optional<int64_t> ParseSignedInteger(std::string_view Text, int64_t Min, int64_t Max);
/// The same for a number without a "-", within [0, Max].
DIZEVAR_API std::optional<uint64_t> ParseUnsignedInteger(std::string_view Text, uint64_t Max);

/// The integer of type T that `Text` holds: decimal with an optional sign, or
/// "0x" and hexadecimal digits; nullopt for any other text and for a number
/// that T cannot hold.
template <class T>
std::optional<T> ParseInteger(std::string_view Text) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "ParseInteger takes an integer type");
    if constexpr (std::is_signed_v<T>) {
        const auto v = ParseSignedInteger(Text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
        return v ? std::optional<T>(static_cast<T>(*v)) : std::nullopt;
    } else {
        const auto v = ParseUnsignedInteger(Text, std::numeric_limits<T>::max());
        return v ? std::optional<T>(static_cast<T>(*v)) : std::nullopt;
    }
}

/// The double that `Text` holds, as std::from_chars reads it (decimal or
/// scientific notation, "inf", "nan"; independent of the locale), with an
/// optional "+"; nullopt for any other text and for a number out of range.
DIZEVAR_API std::optional<double> ParseDouble(std::string_view Text);

/// The shortest text that ParseDouble reads back as exactly `Value`.
DIZEVAR_API std::string FormatDouble(double Value);

}  // namespace dizevar
