// The command line: the command and its arguments, taken as UTF-8 whatever
// the locale says and turned into the store's UTF-16 texts.
#pragma once

#include <string>
#include <vector>

namespace dizevar::cli {

enum class TCommand { Dump, Sections, Idents, Get, Exists, Set, Help, Version };

struct TCommandLine {
    TCommand command = TCommand::Help;
    // FILE, then SECTION, IDENT and VALUE as far as the command takes them.
    std::vector<std::u16string> args;
};

// Reads argv. Throws ECliError (with a usage hint) for a missing or unknown
// command or a wrong number of arguments, and for an argument that is not
// well-formed UTF-8 or an empty FILE.
TCommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace dizevar::cli
