#include "arguments.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli_error.h"
#include "platform.h"

namespace dizevar::cli {

namespace {

const char kGeneralHint[] = "usage: dizevar COMMAND FILE [SECTION [IDENT [VALUE]]]; try 'dizevar --help'";

// An option as it stood on the command line.
struct TGivenOption {
    const TOptionSpec* row;
    std::string written;  // "-z", "--default" (without "=VALUE")
    std::vector<std::string_view> values;
};

// "-" alone is an argument: FILE "-" is standard input.
bool IsOption(std::string_view arg) { return arg.size() > 1 && arg[0] == '-'; }

// An argument that stands for an option: "--name", "--name=value" or "-c".
struct TOptionWord {
    const TOptionSpec* row = nullptr;  // null for an unknown option
    std::string_view written;          // the option's name as given, without "=value"
    std::optional<std::string_view> value;
};

TOptionWord SplitOptionWord(std::string_view arg) {
    TOptionWord word{nullptr, arg, std::nullopt};
    if (arg.starts_with("--")) {
        const size_t eq = arg.find('=');
        if (eq != std::string_view::npos) {
            word.written = arg.substr(0, eq);
            word.value = arg.substr(eq + 1);
        }
        word.row = FindLongOption(word.written.substr(2));
    } else if (arg.size() == 2) {
        word.row = FindShortOption(arg[1]);
    }
    return word;
}

// How many of the next arguments the option takes as its values.
size_t NextArgumentsTaken(const TOptionWord& word) { return word.row && !word.value ? ValueCount(*word.row) : 0; }

// Reads the option at argv[i] and its values: the rest after "=" for an
// option of one value, else the next arguments, whatever they begin with;
// leaves `i` on the last argument it used.
TGivenOption ReadOption(int argc, const char* const* argv, int& i) {
    TOptionWord word = SplitOptionWord(argv[i]);
    const std::string written(word.written);
    if (!word.row) throw ECliError("unknown option '" + written + "'", kGeneralHint);
    const size_t count = ValueCount(*word.row);
    if (count == 0 && word.value) throw ECliError("option '" + written + "' takes no value", kGeneralHint);
    if (count > 1 && word.value)
        throw ECliError(
            "option '" + written + "' takes its values as separate arguments (" + OptionName(*word.row) + ")",
            kGeneralHint);
    TGivenOption given{word.row, written, {}};
    if (word.value) {
        given.values.push_back(*word.value);
        return given;
    }
    if (static_cast<size_t>(argc - 1 - i) < count)
        throw ECliError("option '" + written + "' needs " + (count == 1 ? "a value" : "values") + " (" +
                            OptionName(*word.row) + ")",
                        kGeneralHint);
    for (size_t k = 0; k < count; ++k) given.values.push_back(argv[++i]);
    return given;
}

// --help, -h or --version before "--" and not the value of an option.
std::optional<TAction> AskedForText(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") return TAction::Help;
        if (arg == "--version") return TAction::Version;
        if (IsOption(arg)) i += static_cast<int>(NextArgumentsTaken(SplitOptionWord(arg)));
    }
    return std::nullopt;
}

// The number of single-character insertions, deletions and substitutions
// that turn `a` into `b`, ASCII case aside.
size_t EditDistance(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// "; did you mean 'list'?" for the command nearest to `name`, when one is
// near enough to be what was meant (at most two edits, and fewer than the
// name has characters); else nothing.
std::string Suggestion(std::string_view name) {
    const TCommandSpec* nearest = nullptr;
    size_t best = 3;
    for (const TCommandSpec& c : CommandTable()) {
        const size_t d = EditDistance(name, c.name);
        if (d < best && d < name.size()) {
            best = d;
            nearest = &c;
        }
    }
    return nearest ? "; did you mean '" + std::string(nearest->name) + "'?" : std::string();
}

// The names of the commands, then the general usage.
std::string CommandsHint() {
    std::string hint = "commands:";
    for (const TCommandSpec& c : CommandTable()) {
        hint += ' ';
        hint += c.name;
    }
    return hint + "\n" + kGeneralHint;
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
        name += ValueCount(option) == 1 ? '=' : ' ';
        name += option.valueName;
    }
    return name;
}

// A word that begins with "-" but is no option of the tool (-5,
// -/sbin/agetty) is an argument, so long as the command takes one more; when
// it does not, the error names it as an option and tells of "--".
TCommandLine ParseCommandLine(int argc, const char* const* argv) {
    if (std::optional<TAction> text = AskedForText(argc, argv)) return {*text, nullptr, {}};

    // The words in their order: arguments, options, and unknown options
    // (row null), which may turn out to be arguments.
    struct TWord {
        std::string_view arg;
        bool isOption = false;
        TGivenOption given{};
    };
    std::vector<TWord> words;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || !IsOption(arg)) {
            words.push_back({arg, false, {}});
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (!SplitOptionWord(arg).row) {
            words.push_back({arg, true, {nullptr, std::string(SplitOptionWord(arg).written), {}}});
        } else {
            words.push_back({arg, true, ReadOption(argc, argv, i)});
        }
    }
    const auto commandWord = std::find_if(words.begin(), words.end(), [](const TWord& w) { return !w.isOption; });
    for (auto w = words.begin(); w != commandWord; ++w)
        if (!w->given.row) throw ECliError("unknown option '" + w->given.written + "'", kGeneralHint);
    if (commandWord == words.end()) throw ECliError("no command given", CommandsHint());
    const std::string_view name = commandWord->arg;
    // "help" asks for the help, as --help does, wherever it leads.
    if (name == "help") return {TAction::Help, nullptr, {}};
    const TCommandSpec* command = FindCommand(name);
    if (!command) throw ECliError("unknown command '" + std::string(name) + "'" + Suggestion(name), CommandsHint());

    TCommandLine line{TAction::Run, command, {}};
    std::vector<std::string_view> positional;
    const TWord* firstTaken = nullptr;  // the first option word taken as an argument
    for (auto w = commandWord + 1; w != words.end(); ++w) {
        if (w->isOption && w->given.row) continue;
        if (w->isOption && !firstTaken) firstTaken = &*w;
        positional.push_back(w->arg);
    }
    for (const TWord& w : words) {
        if (!w.isOption || !w.given.row) continue;
        if (!(command->options & w.given.row->option))
            throw ECliError("option '" + w.given.written + "' does not apply to '" + std::string(name) + "'",
                            OptionsHint(*command));
        w.given.row->apply(line.request, w.given.values);
    }

    const TArgumentForm form = ArgumentForm(*command);
    const size_t given = positional.size();
    if (given > form.names.size() && firstTaken) {
        const std::string hint =
            "to give '" + std::string(firstTaken->arg) + "' as an argument, put '--' before it; " + UsageLine(*command);
        throw ECliError("unknown option '" + firstTaken->given.written + "'", hint);
    }
    if (given < form.required || given > form.names.size())
        throw ECliError("wrong number of arguments for '" + std::string(name) + "'", UsageLine(*command));
    for (size_t i = 0; i < given; ++i) {
        std::optional<std::u16string> text = platform::ArgumentText(positional[i]);
        if (!text) throw ECliError(std::string(form.names[i]) + " is not valid UTF-8");
        line.request.args.push_back(std::move(*text));
    }
    const std::u16string& file = line.request.args[0];
    // The store takes an empty path as "no file" and would quietly do nothing.
    if (file.empty()) throw ECliError("FILE is empty", UsageLine(*command));
    if (file == u"-" && !command->readsStandardInput)
        throw ECliError("'" + std::string(name) +
                            "' writes FILE, so FILE cannot be \"-\" (standard input); "
                            "write ./- for a file named \"-\"",
                        UsageLine(*command));
    return line;
}

}  // namespace dizevar::cli
