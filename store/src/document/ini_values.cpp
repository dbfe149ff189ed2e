// The typed readings of a value's text. Every parse takes the whole text:
// "12abc" is no integer and " 12" is none either (the common reading has
// trimmed the blanks around a value already).
#include "dizevar/ini_values.h"

#include <array>
#include <charconv>
#include <system_error>

namespace dizevar {

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (LowerAscii(text[i]) != lower[i]) return false;
    return true;
}

// The magnitude of `text` (no sign): decimal digits, or "0x" and hex digits.
std::optional<uint64_t> ParseMagnitude(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // from_chars would take a sign of its own; only digits may follow here.
    if (text.empty() || text[0] == '-' || text[0] == '+') return std::nullopt;
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<bool> ParseBool(std::string_view Text) {
    static constexpr std::array<std::string_view, 4> kTrue = {"true", "yes", "on", "1"};
    static constexpr std::array<std::string_view, 4> kFalse = {"false", "no", "off", "0"};
    for (std::string_view word : kTrue)
        if (EqualsIgnoringAsciiCase(Text, word)) return true;
    for (std::string_view word : kFalse)
        if (EqualsIgnoringAsciiCase(Text, word)) return false;
    return std::nullopt;
}

std::optional<int64_t> ParseSignedInteger(std::string_view Text, int64_t Min, int64_t Max) {
    const bool negative = !Text.empty() && Text[0] == '-';
    if (!Text.empty() && (Text[0] == '-' || Text[0] == '+')) Text.remove_prefix(1);
    const std::optional<uint64_t> magnitude = ParseMagnitude(Text);
    if (!magnitude) return std::nullopt;
    if (negative) {
        // -Min may not fit an int64_t; compare magnitudes instead.
        const uint64_t limit = static_cast<uint64_t>(-(Min + 1)) + 1;
        if (Min >= 0 ? *magnitude != 0 : *magnitude > limit) return std::nullopt;
        return *magnitude == 0 ? 0 : static_cast<int64_t>(~(*magnitude - 1));
    }
    if (*magnitude > static_cast<uint64_t>(Max)) return std::nullopt;
    return static_cast<int64_t>(*magnitude);
}

std::optional<uint64_t> ParseUnsignedInteger(std::string_view Text, uint64_t Max) {
    if (!Text.empty() && Text[0] == '+') Text.remove_prefix(1);
    const std::optional<uint64_t> magnitude = ParseMagnitude(Text);
    if (!magnitude || *magnitude > Max) return std::nullopt;
    return magnitude;
}

std::optional<double> ParseDouble(std::string_view Text) {
    if (!Text.empty() && Text[0] == '+') {
        Text.remove_prefix(1);
        if (!Text.empty() && (Text[0] == '+' || Text[0] == '-')) return std::nullopt;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    if (ec != std::errc() || end != Text.data() + Text.size()) return std::nullopt;
    return value;
}

std::string FormatDouble(double Value) {
    std::array<char, 32> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), Value);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string();
}

}  // namespace dizevar
