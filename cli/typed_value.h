// get --type: a value's text read as a bool, an integer or a number by the
// library's own parse functions, and printed in one normal form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dizevar::cli {

enum class TValueType { Text, Bool, Int, Float };

// "bool", "int" or "float" as --type names them; nullopt for any other word.
std::optional<TValueType> ValueTypeNamed(std::string_view name);

// Puts `value` in its normal form, in place: "true" or "false"; a decimal
// integer; the shortest text that reads back as the same double. False,
// with `value` unchanged, when it is not of that type. A text stays as it
// is, uncopied however long it is.
bool ToNormalForm(std::string& value, TValueType type);

// What a value of that type is, for the message that refuses one: "a
// boolean (true/false, yes/no, on/off, 1/0)".
std::string_view TypeDescription(TValueType type);

}  // namespace dizevar::cli
