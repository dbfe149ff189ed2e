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
    kOptExisting = 1u << 4,
    kOptSet = 1u << 5,
    kOptDel = 1u << 6,
    kOptDelSection = 1u << 7,
    kOptExact = 1u << 8,
    kOptExpect = 1u << 9,
    kOptDryRun = 1u << 10,
    kOptType = 1u << 11,
    kOptQuiet = 1u << 12,
    kOptPrefix = 1u << 13,
};

struct TOptionSpec {
    TOption option;
    char shortName;             // '\0' when there is none
    std::string_view longName;  // without the leading "--"
    // The names of its values, one word each ("VALUE", "SECTION IDENT
    // VALUE"); empty when it takes none.
    std::string_view valueName;
    std::string_view help;  // a few words; the help puts the commands that take it before them
    // Puts the option into `request`; `values` are its UTF-8 values, as many
    // as valueName names. Throws ECliError for a value it cannot take.
    void (*apply)(TRequest& request, std::span<const std::string_view> values);
};

// How many values the option takes: the words of its valueName.
size_t ValueCount(const TOptionSpec& option);

// Every option, in the order the help lists them.
std::span<const TOptionSpec> OptionTable();

// The option called "--name" or "-c", or null.
const TOptionSpec* FindLongOption(std::string_view name);
const TOptionSpec* FindShortOption(char name);

}  // namespace dizevar::cli
