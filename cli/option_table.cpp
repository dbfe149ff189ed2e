#include "option_table.h"

#include <array>
#include <optional>
#include <string>

#include "cli_error.h"
#include "platform.h"

namespace dizevar::cli {

namespace {

void ApplyNull(TRequest& request, std::string_view) { request.options.null = true; }

void ApplyAll(TRequest& request, std::string_view) { request.options.all = true; }

void ApplyDefault(TRequest& request, std::string_view value) {
    std::optional<std::u16string> text = platform::ArgumentText(value);
    if (!text) throw ECliError("the VALUE of --default is not valid UTF-8");
    request.options.fallback = std::move(*text);
}

void ApplyFormat(TRequest& request, std::string_view value) {
    if (value != "sh") throw ECliError("unknown format '" + std::string(value) + "' for --format; the one there is: sh");
    request.options.format = TFormat::Shell;
}

constexpr std::array kOptions = {
    TOptionSpec{kOptNull, 'z', "null", "",
                "end every item with NUL instead of a line break; the fields of a list record are then "
                "separated by a line break",
                ApplyNull},
    TOptionSpec{kOptAll, '\0', "all", "", "every value of IDENT in the last section named SECTION, in file order", ApplyAll},
    TOptionSpec{kOptDefault, '\0', "default", "VALUE", "print VALUE and exit 0 when the entry is missing",
                ApplyDefault},
    TOptionSpec{kOptFormat, '\0', "format", "sh",
                "one IDENT='VALUE' line per entry of SECTION, for the shell's eval; an IDENT that is not a "
                "shell variable name is skipped with a warning, and the exit status is 1",
                ApplyFormat},
};

}  // namespace

std::span<const TOptionSpec> OptionTable() { return kOptions; }

const TOptionSpec* FindLongOption(std::string_view name) {
    for (const TOptionSpec& spec : kOptions)
        if (spec.longName == name) return &spec;
    return nullptr;
}

const TOptionSpec* FindShortOption(char name) {
    for (const TOptionSpec& spec : kOptions)
        if (spec.shortName != '\0' && spec.shortName == name) return &spec;
    return nullptr;
}

}  // namespace dizevar::cli
