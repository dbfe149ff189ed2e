/*
 * Keeps one row per option: its short and long names, the words naming its values, a line of help
 * and a function that writes the option into the request's options. The parser finds a row by
 * name, takes as many values as ValueCount counts and calls the row's apply function. Each apply
 * turns its UTF-8 values into the store's UTF-16 text, or into a format, type or prefix, and
 * throws ECliError for a value it cannot take. Edits gather in options.edits in command-line
 * order, and --expect fastens onto the last of them.
 */
#include "option_table.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "cli_error.h"
#include "platform.h"
#include "shell_format.h"

namespace dizevar::cli {

namespace {

void ApplyNull(TRequest& request, std::span<const std::string_view>) { request.options.null = true; }

void ApplyAll(TRequest& request, std::span<const std::string_view>) { request.options.all = true; }

// The UTF-16 text of an option's value; `what` names it in the error.
std::u16string Text(std::string_view value, const std::string& what) {
    // On POSIX the bytes are read as UTF-8, on Windows as the extended form StartUp made; a
    // failure names the value, e.g. "the VALUE of --default is not valid UTF-8".
    std::optional<std::u16string> text = platform::ArgumentText(value);
    if (!text) throw ECliError(what + " is not valid UTF-8");
    return std::move(*text);
}

// A later --default replaces an earlier one.
void ApplyDefault(TRequest& request, std::span<const std::string_view> values) {
    request.options.fallback = Text(values[0], "the VALUE of --default");
}

void ApplyFormat(TRequest& request, std::span<const std::string_view> values) {
    // The match is exact and case-sensitive: "SH" is refused.
    if (values[0] == "sh")
        request.options.format = TFormat::Shell;
    else if (values[0] == "json")
        request.options.format = TFormat::Json;
    else
        throw ECliError("unknown format '" + std::string(values[0]) +
                        "' for --format; the formats there are: sh, json");
}

void ApplyType(TRequest& request, std::span<const std::string_view> values) {
    const std::optional<TValueType> type = ValueTypeNamed(values[0]);
    if (!type)
        throw ECliError("unknown type '" + std::string(values[0]) +
                        "' for --type; the types there are: bool, int, float");
    request.options.type = *type;
}

void ApplyPrefix(TRequest& request, std::span<const std::string_view> values) {
    // An empty prefix is refused outright, whatever IsShellName says of it.
    if (values[0].empty() || !IsShellName(values[0]))
        throw ECliError("the PREFIX of --prefix, '" + std::string(values[0]) +
                        "', does not begin a shell variable name (an ASCII letter or _, then letters, digits, _)");
    request.options.prefix = std::string(values[0]);
}

void ApplyExisting(TRequest& request, std::span<const std::string_view>) { request.options.existing = true; }

void ApplySet(TRequest& request, std::span<const std::string_view> values) {
    // The three values come in valueName's order (section, ident, value), and each --set adds one
    // more edit.
    request.options.edits.push_back(TIniEdit::Set(Text(values[0], "the SECTION of --set"),
                                                  Text(values[1], "the IDENT of --set"),
                                                  Text(values[2], "the VALUE of --set")));
}

void ApplyDel(TRequest& request, std::span<const std::string_view> values) {
    request.options.edits.push_back(
        TIniEdit::DeleteEntry(Text(values[0], "the SECTION of --del"), Text(values[1], "the IDENT of --del")));
}

void ApplyQuiet(TRequest& request, std::span<const std::string_view>) { request.options.quiet = true; }

void ApplyExact(TRequest& request, std::span<const std::string_view>) { request.options.reading = TIniReading::Exact; }

void ApplyDryRun(TRequest& request, std::span<const std::string_view>) { request.options.dryRun = true; }

// On edit, --expect belongs to the --set right before it; on set, to the set.
void ApplyExpect(TRequest& request, std::span<const std::string_view> values) {
    // The value is converted before the checks below, so bad UTF-8 is reported ahead of a
    // misplaced --expect.
    std::u16string expected = Text(values[0], "the OLD of --expect");
    std::vector<TIniEdit>& edits = request.options.edits;
    // For example, "--set S K V --expect OLD" puts OLD on that set edit, and with no edits at all
    // it goes to options.expected. "--del S K --expect X" throws, and so does a second --expect on
    // the same set.
    std::optional<std::u16string>& target = edits.empty() ? request.options.expected : edits.back().expected;
    if (!edits.empty() && edits.back().kind != TIniEdit::TKind::Set)
        throw ECliError("--expect must follow the --set it applies to");
    if (target) throw ECliError("--expect given twice for one set");
    target = std::move(expected);
}

void ApplyDelSection(TRequest& request, std::span<const std::string_view> values) {
    request.options.edits.push_back(TIniEdit::DeleteSection(Text(values[0], "the SECTION of --del-section")));
}

// The order of these rows is the order the help lists them in. A '\0' short name means the option
// has only its long form. The words of valueName must match what apply reads: "SECTION IDENT
// VALUE" gives ApplySet values[0] to values[2].
constexpr std::array kOptions = {
    TOptionSpec{kOptNull, 'z', "null", "", "end items with NUL", ApplyNull},
    TOptionSpec{kOptAll, '\0', "all", "", "every value of IDENT, in file order", ApplyAll},
    TOptionSpec{kOptDefault, '\0', "default", "VALUE", "VALUE when the entry or FILE is missing", ApplyDefault},
    TOptionSpec{kOptType, '\0', "type", "bool|int|float", "that type's one form, or exit 2", ApplyType},
    TOptionSpec{kOptFormat, '\0', "format", "sh|json", "sh lines for eval, or json", ApplyFormat},
    TOptionSpec{kOptPrefix, '\0', "prefix", "PREFIX", "with --format=sh, PREFIX before each name", ApplyPrefix},
    TOptionSpec{kOptQuiet, 'q', "quiet", "", "print nothing; the exit status tells", ApplyQuiet},
    TOptionSpec{kOptExisting, '\0', "existing", "", "change only entries that exist", ApplyExisting},
    TOptionSpec{kOptSet, '\0', "set", "SECTION IDENT VALUE", "set a value", ApplySet},
    TOptionSpec{kOptDel, '\0', "del", "SECTION IDENT", "delete an entry", ApplyDel},
    TOptionSpec{kOptDelSection, '\0', "del-section", "SECTION", "delete every section of that name", ApplyDelSection},
    TOptionSpec{kOptExpect, '\0', "expect", "OLD", "only if the entry holds OLD", ApplyExpect},
    TOptionSpec{kOptDryRun, 'n', "dry-run", "", "show the diff only", ApplyDryRun},
    TOptionSpec{kOptExact, '\0', "exact", "", "every character counts, as in the store", ApplyExact},
};

}  // namespace

std::span<const TOptionSpec> OptionTable() { return kOptions; }

size_t ValueCount(const TOptionSpec& option) {
    if (option.valueName.empty()) return 0;
    // Words are counted by single spaces: "" gives 0, "VALUE" gives 1, "SECTION IDENT VALUE" has
    // two spaces and gives 3.
    return 1 + static_cast<size_t>(std::count(option.valueName.begin(), option.valueName.end(), ' '));
}

const TOptionSpec* FindLongOption(std::string_view name) {
    // A linear scan of the table; the first row with that exact long name wins.
    for (const TOptionSpec& row : kOptions)
        if (row.longName == name) return &row;
    return nullptr;
}

const TOptionSpec* FindShortOption(char name) {
    for (const TOptionSpec& row : kOptions)
        if (row.shortName != '\0' && row.shortName == name) return &row;
    return nullptr;
}

}  // namespace dizevar::cli
