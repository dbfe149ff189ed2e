/*
 * Holds the command table as a constant array and answers lookups on it. CommandTable hands out
 * the whole table in help order, FindCommand finds a row by name, and ArgumentForm splits a row's
 * args text into its names and a required count. The table is fixed at compile time, so the span
 * and the row pointers returned stay valid for the whole program.
 */
#include "command_table.h"

#include <array>

namespace dizevar::cli {

namespace {

constexpr bool kStdin = true;
// Every row ORs this in, so every command accepts --exact, and the help's TakenBy lists no
// commands for that option.
constexpr uint32_t kAny = kOptExact;  // what every command takes

// The help lists the commands in this order; rewrite is the only row whose FILE may not be "-".
constexpr std::array kCommands = {
    TCommandSpec{"dump", "FILE", "every section with its entries, as JSON", kAny, kStdin, RunDump},
    TCommandSpec{"sections", "FILE", "the section names, one per line", kAny | kOptNull, kStdin, RunSections},
    TCommandSpec{"idents", "FILE SECTION", "the idents of a section; exit 1 if it is missing", kAny | kOptNull, kStdin,
                 RunIdents},
    TCommandSpec{"list", "FILE [SECTION]", "every entry, or those of SECTION, one per line",
                 kAny | kOptNull | kOptFormat | kOptPrefix, kStdin, RunList},
    TCommandSpec{"get", "FILE SECTION IDENT", "the value of an entry; exit 1 if it is missing",
                 kAny | kOptNull | kOptAll | kOptDefault | kOptType, kStdin, RunGet},
    TCommandSpec{"exists", "FILE SECTION [IDENT]", "the position of a section or an entry, or -1", kAny | kOptQuiet,
                 kStdin, RunExists},
    TCommandSpec{"set", "FILE SECTION IDENT VALUE", "set a value in FILE's own text",
                 kAny | kOptExisting | kOptExpect | kOptDryRun, kStdin, RunSet},
    TCommandSpec{"del", "FILE SECTION [IDENT]", "delete an entry, or every section of a name", kAny | kOptDryRun,
                 kStdin, RunDel},
    TCommandSpec{"edit", "FILE", "the --set, --del, --del-section in one write",
                 kAny | kOptExisting | kOptSet | kOptDel | kOptDelSection | kOptExpect | kOptDryRun, kStdin, RunEdit},
    TCommandSpec{"merge", "FILE PATCH", "set every section and entry of PATCH in FILE",
                 kAny | kOptExisting | kOptDryRun, kStdin, RunMerge},
    TCommandSpec{"diff", "FILE1 FILE2", "what a reader sees differently in the two", kAny | kOptNull | kOptFormat,
                 kStdin, RunDiff},
    TCommandSpec{"rewrite", "FILE", "FILE in the store's own layout (SaveINI's)", kAny | kOptDryRun, !kStdin,
                 RunRewrite},
};

}  // namespace

std::span<const TCommandSpec> CommandTable() { return kCommands; }

const TCommandSpec* FindCommand(std::string_view name) {
    // A linear scan that returns the first row whose name equals `name`; an unknown or empty name
    // gives null.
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
        // For "FILE SECTION [IDENT]" this yields the names FILE, SECTION and IDENT with required
        // 2; the flag is never reset, so every later word counts as optional.
        if (word.starts_with('[')) optional = true;
        while (word.starts_with('[')) word.remove_prefix(1);
        while (word.ends_with(']')) word.remove_suffix(1);
        form.names.push_back(word);
        if (!optional) ++form.required;
    }
    return form;
}

}  // namespace dizevar::cli
