#include "arguments.h"

#include <optional>
#include <string_view>

#include "cli_error.h"
#include "dizevar/utf.h"

namespace dizevar::cli {

namespace {

struct TCommandForm {
    std::string_view name;
    TCommand command;
    // The names of its arguments; those from `optionalFrom` on may be left out.
    std::vector<std::string_view> argNames;
    size_t optionalFrom;
};

const std::vector<TCommandForm>& CommandForms() {
    static const std::vector<TCommandForm> forms = {
        {"dump", TCommand::Dump, {"FILE"}, 1},
        {"sections", TCommand::Sections, {"FILE"}, 1},
        {"idents", TCommand::Idents, {"FILE", "SECTION"}, 2},
        {"get", TCommand::Get, {"FILE", "SECTION", "IDENT"}, 3},
        {"exists", TCommand::Exists, {"FILE", "SECTION", "IDENT"}, 2},
        {"set", TCommand::Set, {"FILE", "SECTION", "IDENT", "VALUE"}, 4},
    };
    return forms;
}

const char kGeneralHint[] = "usage: dizevar COMMAND FILE [SECTION [IDENT [VALUE]]]; try 'dizevar --help'";

// "usage: dizevar exists FILE SECTION [IDENT]"
std::string UsageLine(const TCommandForm& form) {
    std::string line = "usage: dizevar ";
    line += form.name;
    for (size_t i = 0; i < form.argNames.size(); ++i) {
        line += i < form.optionalFrom ? " " : " [";
        line += form.argNames[i];
    }
    line.append(form.argNames.size() - form.optionalFrom, ']');
    return line;
}

}  // namespace

TCommandLine ParseCommandLine(int argc, const char* const* argv) {
    if (argc < 2) throw ECliError("no command given", kGeneralHint);
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h") return {TCommand::Help, {}};
    if (name == "--version") return {TCommand::Version, {}};

    const TCommandForm* form = nullptr;
    for (const TCommandForm& f : CommandForms())
        if (f.name == name) form = &f;
    if (!form) throw ECliError("unknown command '" + std::string(name) + "'", kGeneralHint);

    const size_t given = static_cast<size_t>(argc - 2);
    if (given < form->optionalFrom || given > form->argNames.size())
        throw ECliError("wrong number of arguments for '" + std::string(name) + "'", UsageLine(*form));

    TCommandLine line{form->command, {}};
    for (size_t i = 0; i < given; ++i) {
        std::optional<std::u16string> text = Utf8ToUtf16(argv[i + 2]);
        if (!text)
            throw ECliError(std::string(form->argNames[i]) + " is not valid UTF-8");
        line.args.push_back(std::move(*text));
    }
    // The store takes an empty path as "no file" and would quietly do nothing.
    if (line.args[0].empty()) throw ECliError("FILE is empty", UsageLine(*form));
    return line;
}

}  // namespace dizevar::cli
