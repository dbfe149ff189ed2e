#include "command_table.h"

#include <array>

namespace dizevar::cli {

namespace {

constexpr bool kStdin = true;
constexpr uint32_t kAny = kOptExact;  // what every command takes

constexpr std::array kCommands = {
    TCommandSpec{"dump", "FILE", "every section with its entries, as JSON", kAny, kStdin, RunDump},
    TCommandSpec{"sections", "FILE", "the section names, one per line", kAny | kOptNull, kStdin, RunSections},
    TCommandSpec{"idents", "FILE SECTION", "the idents of a section, one per line; exit 1 when it is missing",
                 kAny | kOptNull, kStdin, RunIdents},
    TCommandSpec{"list", "FILE [SECTION]",
                 "every entry as SECTION<TAB>IDENT<TAB>VALUE, in file order; with SECTION, the entries of "
                 "that section as IDENT<TAB>VALUE, exit 1 when it is missing",
                 kAny | kOptNull | kOptFormat, kStdin, RunList},
    TCommandSpec{"get", "FILE SECTION IDENT", "the value of an entry; exit 1 when it is missing",
                 kAny | kOptNull | kOptAll | kOptDefault | kOptType, kStdin, RunGet},
    TCommandSpec{"exists", "FILE SECTION [IDENT]",
                 "the position of the section, or of the entry within it, counted from 0; -1 and exit 1 "
                 "when absent",
                 kAny, kStdin, RunExists},
    TCommandSpec{"set", "FILE SECTION IDENT VALUE",
                 "sets the value of the entry that get reads, in FILE's own text: only the value in that "
                 "line changes; a missing entry is added after the last entry of the section (--exact: after "
                 "its last line), a missing section at the end of the text; a FILE that does not exist is "
                 "created",
                 kAny | kOptExisting | kOptExpect | kOptDryRun, !kStdin, RunSet},
    TCommandSpec{"del", "FILE SECTION [IDENT]",
                 "deletes every line of IDENT in the last section named SECTION, or without IDENT every "
                 "section of that name with all its lines; exit 1, writing nothing, when there is nothing "
                 "to delete",
                 kAny | kOptDryRun, !kStdin, RunDel},
    TCommandSpec{"edit", "FILE",
                 "applies the --set, --del and --del-section options in the order given, each as its "
                 "command would, in one write; exit 1, writing nothing, when one of them finds nothing",
                 kAny | kOptExisting | kOptSet | kOptDel | kOptDelSection | kOptExpect | kOptDryRun, !kStdin, RunEdit},
    TCommandSpec{"rewrite", "FILE",
                 "rewrites FILE in the store's own layout, as the library's SaveINI writes it, always in "
                 "the exact reading; this drops what the store does not hold: lines before the first "
                 "section, blank lines, the line ends and the encoding",
                 kAny, !kStdin, RunRewrite},
};

}  // namespace

std::span<const TCommandSpec> CommandTable() { return kCommands; }

const TCommandSpec* FindCommand(std::string_view name) {
    for (const TCommandSpec& row : kCommands)
        if (row.name == name) return &row;
    return nullptr;
}

// Once a name stands in brackets, every name after it is optional too.
TArgumentForm ArgumentForm(const TCommandSpec& row) {
    TArgumentForm form;
    bool optional = false;
    std::string_view rest = row.args;
    while (!rest.empty()) {
        const size_t space = rest.find(' ');
        std::string_view word = rest.substr(0, space);
        rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
        if (word.starts_with('[')) optional = true;
        while (word.starts_with('[')) word.remove_prefix(1);
        while (word.ends_with(']')) word.remove_suffix(1);
        form.names.push_back(word);
        if (!optional) ++form.required;
    }
    return form;
}

}  // namespace dizevar::cli
