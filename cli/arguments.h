// The command line: the command and its arguments, taken as UTF-8 whatever
// the locale says and turned into the store's UTF-16 texts.
#pragma once

#include "command_table.h"
#include "commands.h"

namespace dizevar::cli {

enum class TAction { Run, Help, Version };

struct TCommandLine {
    TAction action = TAction::Help;
    const TCommandSpec* command = nullptr;  // set for TAction::Run
    TRequest request;
};

// Reads argv. Throws ECliError (with a usage hint) for a missing or unknown
// command or a wrong number of arguments, and for an argument that is not
// well-formed UTF-8 or an empty FILE.
TCommandLine ParseCommandLine(int argc, const char* const* argv);

// "usage: dizevar exists FILE SECTION [IDENT]"
std::string UsageLine(const TCommandSpec& command);

}  // namespace dizevar::cli
