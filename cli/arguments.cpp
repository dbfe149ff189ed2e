#include "arguments.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli_error.h"
#include "dizevar/utf.h"

namespace dizevar::cli {

namespace {

const char kGeneralHint[] = "usage: dizevar COMMAND FILE [SECTION [IDENT [VALUE]]]; try 'dizevar --help'";

// An option as it stood on the command line.
struct TGivenOption {
    const TOptionSpec* spec;
    std::string written;  // "-z", "--default" (without "=VALUE")
    std::string value;
};

// "-" alone is an argument: FILE "-" is standard input.
bool IsOption(std::string_view arg) { return arg.size() > 1 && arg[0] == '-'; }

// Reads the option at argv[i] and its value, which is the rest after "=" or
// else the next argument; leaves `i` on the last argument it used.
TGivenOption ReadOption(int argc, const char* const* argv, int& i) {
    const std::string_view arg = argv[i];
    std::string_view written = arg;
    std::optional<std::string_view> value;
    const TOptionSpec* spec = nullptr;
    if (arg.starts_with("--")) {
        const size_t eq = arg.find('=');
        if (eq != std::string_view::npos) {
            written = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        spec = FindLongOption(written.substr(2));
    } else if (arg.size() == 2) {
        spec = FindShortOption(arg[1]);
    }
    if (!spec) throw ECliError("unknown option '" + std::string(written) + "'", kGeneralHint);
    if (spec->valueName.empty() && value)
        throw ECliError("option '" + std::string(written) + "' takes no value", kGeneralHint);
    if (!spec->valueName.empty() && !value) {
        if (i + 1 >= argc)
            throw ECliError("option '" + std::string(written) + "' needs a value (" + OptionName(*spec) + ")",
                            kGeneralHint);
        value = argv[++i];
    }
    return {spec, std::string(written), std::string(value.value_or(""))};
}

// Whether the option at argv[i] takes the next argument as its value.
bool TakesNextArgument(std::string_view arg) {
    const TOptionSpec* spec = nullptr;
    if (arg.starts_with("--") && arg.find('=') == std::string_view::npos)
        spec = FindLongOption(arg.substr(2));
    else if (arg.size() == 2 && arg[0] == '-')
        spec = FindShortOption(arg[1]);
    return spec && !spec->valueName.empty();
}

// --help, -h or --version before "--" and not the value of an option.
std::optional<TAction> AskedForText(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") return TAction::Help;
        if (arg == "--version") return TAction::Version;
        if (TakesNextArgument(arg)) ++i;
    }
    return std::nullopt;
}

// "options of get: -z, --null; --all; --default=VALUE"
std::string OptionsHint(const TCommandSpec& command) {
    std::string hint;
    for (const TOptionSpec& option : OptionTable()) {
        if (!(command.options & option.option)) continue;
        hint += hint.empty() ? "options of " + std::string(command.name) + ": " : "; ";
        hint += OptionName(option);
    }
    return hint.empty() ? "'" + std::string(command.name) + "' takes no options" : hint;
}

}  // namespace

std::string UsageLine(const TCommandSpec& command) {
    std::string line = "usage: dizevar ";
    line += command.name;
    line += ' ';
    line += command.args;
    return line;
}

std::string OptionName(const TOptionSpec& option) {
    std::string name;
    if (option.shortName != '\0') {
        name += '-';
        name += option.shortName;
        name += ", ";
    }
    name += "--";
    name += option.longName;
    if (!option.valueName.empty()) {
        name += '=';
        name += option.valueName;
    }
    return name;
}

TCommandLine ParseCommandLine(int argc, const char* const* argv) {
    if (std::optional<TAction> text = AskedForText(argc, argv)) return {*text, nullptr, {}};

    std::vector<std::string_view> positional;
    std::vector<TGivenOption> options;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || !IsOption(arg)) {
            positional.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else {
            options.push_back(ReadOption(argc, argv, i));
        }
    }
    if (positional.empty()) throw ECliError("no command given", kGeneralHint);
    const std::string_view name = positional[0];
    const TCommandSpec* command = FindCommand(name);
    if (!command) throw ECliError("unknown command '" + std::string(name) + "'", kGeneralHint);

    TCommandLine line{TAction::Run, command, {}};
    for (const TGivenOption& given : options) {
        if (!(command->options & given.spec->option))
            throw ECliError("option '" + given.written + "' does not apply to '" + std::string(name) + "'",
                            OptionsHint(*command));
        given.spec->apply(line.request, given.value);
    }

    const TArgumentForm form = ArgumentForm(*command);
    const size_t given = positional.size() - 1;
    if (given < form.required || given > form.names.size())
        throw ECliError("wrong number of arguments for '" + std::string(name) + "'", UsageLine(*command));
    for (size_t i = 0; i < given; ++i) {
        std::optional<std::u16string> text = Utf8ToUtf16(positional[i + 1]);
        if (!text) throw ECliError(std::string(form.names[i]) + " is not valid UTF-8");
        line.request.args.push_back(std::move(*text));
    }
    const std::u16string& file = line.request.args[0];
    // The store takes an empty path as "no file" and would quietly do nothing.
    if (file.empty()) throw ECliError("FILE is empty", UsageLine(*command));
    if (file == u"-" && !command->readsStandardInput)
        throw ECliError("'" + std::string(name) + "' writes FILE, so FILE cannot be \"-\" (standard input); "
                        "write ./- for a file named \"-\"",
                        UsageLine(*command));
    return line;
}

}  // namespace dizevar::cli
