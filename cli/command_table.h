// The tool's commands, one row each: the name, the arguments as the usage
// shows them, one line of help, the options it takes, whether FILE may be
// "-" for standard input, and the function that runs it. The parser, the
// usage lines and the help's command list all read this table, so a new
// command is one row here and one function in commands.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "commands.h"
#include "option_table.h"

namespace dizevar::cli {

struct TCommandSpec {
    std::string_view name;
    // "FILE SECTION [IDENT]": upper-case names, the optional ones in
    // brackets; one may stand before a required one ("SECTION [IDENT]
    // NEWNAME").
    std::string_view args;
    // A few words, for the help's one line.
    std::string_view help;
    // The TOption bits of the options it takes.
    uint32_t options;
    // Whether FILE may be "-": a reading command reads standard input, an
    // edit command edits it and prints the edited text.
    bool readsStandardInput;
    TRunCommand run;
};

// The names of a command's arguments, and which of them may be left out.
struct TArgumentForm {
    std::vector<std::string_view> names;
    std::vector<bool> optional;  // one for each name
    size_t required = 0;         // the names that are not optional

    // The names of `given` arguments, required <= given <= names.size():
    // the required ones and as many optional ones as were given, the first
    // ones first, in their order.
    std::vector<std::string_view> NamesOf(size_t given) const;
};

// Every command, in the order the help lists them.
std::span<const TCommandSpec> CommandTable();

// The command of that name, or null.
const TCommandSpec* FindCommand(std::string_view name);

// The argument names of `row.args`.
TArgumentForm ArgumentForm(const TCommandSpec& row);

}  // namespace dizevar::cli
