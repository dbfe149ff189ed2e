/*
 * Maps --type names to value types and rewrites a value's text into one canonical form for its
 * type through the library's parsers. TypeDescription gives the wording used when a value is
 * refused.
 */
#include "typed_value.h"

#include <cstdint>
#include <utility>

#include "dizevar/ini_values.h"

namespace dizevar::cli {

std::optional<TValueType> ValueTypeNamed(std::string_view name) {
    if (name == "bool") return TValueType::Bool;
    if (name == "int") return TValueType::Int;
    if (name == "float") return TValueType::Float;
    return std::nullopt;
}

// An integer is taken within 64 bits, signed or, beyond INT64_MAX, unsigned,
// so that every integer some program's type can hold passes.
bool ToNormalForm(std::string& value, TValueType type) {
    // Stays empty when the parse fails, so that value is replaced only on success.
    std::optional<std::string> normal;
    switch (type) {
    case TValueType::Text: return true;
    case TValueType::Bool:
        if (const std::optional<bool> b = ParseBool(value)) normal = *b ? "true" : "false";
        break;
    case TValueType::Int:
        // The signed parse is tried first, so a text both parses accept prints in signed form. The
        // unsigned parse only catches what the signed one rejects.
        if (const std::optional<int64_t> n = ParseInteger<int64_t>(value))
            normal = std::to_string(*n);
        else if (const std::optional<uint64_t> u = ParseInteger<uint64_t>(value))
            normal = std::to_string(*u);
        break;
    case TValueType::Float:
        if (const std::optional<double> d = ParseDouble(value)) normal = FormatDouble(*d);
        break;
    }
    if (!normal) return false;
    value = std::move(*normal);
    return true;
}

std::string_view TypeDescription(TValueType type) {
    switch (type) {
    case TValueType::Text: return "a text";
    case TValueType::Bool: return "a boolean (true/false, yes/no, on/off, 1/0)";
    case TValueType::Int: return "an integer (decimal or 0x hexadecimal, within 64 bits)";
    case TValueType::Float: return "a number";
    }
    // Reached only for a value outside the enumerators, and gives an empty view.
    return {};
}

}  // namespace dizevar::cli
