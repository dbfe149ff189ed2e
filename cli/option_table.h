// The tool's options, one row each: the names, the value it takes, one line
// of help and what it sets in the request. A command's row in the command
// table names the options it takes; the parser and the help's option list
// read both tables.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "commands.h"

namespace dizevar::cli {

// One bit per option, so that a command can name the set it takes.
enum TOption : uint32_t {
    kOptNull = 1u << 0,
    kOptAll = 1u << 1,
    kOptDefault = 1u << 2,
    kOptFormat = 1u << 3,
};

struct TOptionSpec {
    TOption option;
    char shortName;              // '\0' when there is none
    std::string_view longName;   // without the leading "--"
    std::string_view valueName;  // empty when the option takes no value
    std::string_view help;       // one sentence; the help wraps it
    // Puts the option into `request`; `value` is its UTF-8 value, if any.
    // Throws ECliError for a value it cannot take.
    void (*apply)(TRequest& request, std::string_view value);
};

// Every option, in the order the help lists them.
std::span<const TOptionSpec> OptionTable();

// The option called "--name" or "-c", or null.
const TOptionSpec* FindLongOption(std::string_view name);
const TOptionSpec* FindShortOption(char name);

}  // namespace dizevar::cli
