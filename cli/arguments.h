// The command line: the command, its options and its arguments, taken as
// UTF-8 whatever the locale says and turned into the store's UTF-16 texts.
//
// Options may stand anywhere after the program name, before or after the
// arguments; "--" ends them, so that an argument that begins with "-" can
// follow. A word that begins with "-" but is no option of the tool is an
// argument where the command takes one more. A lone "-" is an argument (FILE "-" is standard input). An option's
// value follows it as the next argument or after "=": --default=x, --default x.
#pragma once

#include <string>

#include "command_table.h"
#include "commands.h"

namespace dizevar::cli {

enum class TAction { Run, Help, Version };

struct TCommandLine {
    TAction action = TAction::Help;
    const TCommandSpec* command = nullptr;  // set for TAction::Run
    TRequest request;
};

// Reads argv. --help, -h or --version before "--" asks for that text,
// whatever else stands there, and so does the command "help". Throws
// ECliError (with a usage hint) for a missing or unknown command (the hint
// lists the commands; the message names the nearest one), an unknown option or one the command does not
// take, an option without its value, a wrong number of arguments, an
// argument that is not well-formed UTF-8, an empty FILE, and a FILE "-" for a
// command that writes FILE.
TCommandLine ParseCommandLine(int argc, const char* const* argv);

// "usage: dizevar exists FILE SECTION [IDENT]"
std::string UsageLine(const TCommandSpec& command);

// "-z, --null" or "--default=VALUE", as the help shows an option.
std::string OptionName(const TOptionSpec& option);

}  // namespace dizevar::cli
