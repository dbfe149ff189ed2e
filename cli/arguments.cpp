#include "arguments.h"

#include <optional>
#include <string>
#include <string_view>

#include "cli_error.h"
#include "dizevar/utf.h"

namespace dizevar::cli {

namespace {

const char kGeneralHint[] = "usage: dizevar COMMAND FILE [SECTION [IDENT [VALUE]]]; try 'dizevar --help'";

}  // namespace

std::string UsageLine(const TCommandSpec& command) {
    std::string line = "usage: dizevar ";
    line += command.name;
    line += ' ';
    line += command.args;
    return line;
}

TCommandLine ParseCommandLine(int argc, const char* const* argv) {
    if (argc < 2) throw ECliError("no command given", kGeneralHint);
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h") return {TAction::Help, nullptr, {}};
    if (name == "--version") return {TAction::Version, nullptr, {}};

    const TCommandSpec* command = FindCommand(name);
    if (!command) throw ECliError("unknown command '" + std::string(name) + "'", kGeneralHint);

    const TArgumentForm form = ArgumentForm(*command);
    const size_t given = static_cast<size_t>(argc - 2);
    if (given < form.required || given > form.names.size())
        throw ECliError("wrong number of arguments for '" + std::string(name) + "'", UsageLine(*command));

    TCommandLine line{TAction::Run, command, {}};
    for (size_t i = 0; i < given; ++i) {
        std::optional<std::u16string> text = Utf8ToUtf16(argv[i + 2]);
        if (!text) throw ECliError(std::string(form.names[i]) + " is not valid UTF-8");
        line.request.args.push_back(std::move(*text));
    }
    // The store takes an empty path as "no file" and would quietly do nothing.
    if (line.request.args[0].empty()) throw ECliError("FILE is empty", UsageLine(*command));
    return line;
}

}  // namespace dizevar::cli
