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
    // "FILE SECTION [IDENT]": upper-case names, the optional ones in brackets
    // at the end.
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

// The names of a command's arguments; those from `required` on may be left out.
struct TArgumentForm {
    std::vector<std::string_view> names;
    size_t required = 0;
};

// Every command, in the order the help lists them.
std::span<const TCommandSpec> CommandTable();

// The command of that name, or null.
const TCommandSpec* FindCommand(std::string_view name);

// The argument names of `row.args`.
TArgumentForm ArgumentForm(const TCommandSpec& row);

}  // namespace dizevar::cli
