#include "command_table.h"

#include <array>

namespace dizevar::cli {

namespace {

constexpr bool kStdin = true;
constexpr uint32_t kAny = kOptExact;  // what every command takes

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
    TCommandSpec{"rename", "FILE SECTION [IDENT] NEWNAME", "rename the sections, or the entries of IDENT",
                 kAny | kOptForce | kOptDryRun, kStdin, RunRename},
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
    for (const TCommandSpec& row : kCommands)
        if (row.name == name) return &row;
    return nullptr;
}

// A name is optional while a bracket opened before it or at it is still
// open: "[SECTION [IDENT]]" nests, "[IDENT] NEWNAME" closes again.
TArgumentForm ArgumentForm(const TCommandSpec& row) {
    TArgumentForm form;
    size_t depth = 0;
    std::string_view rest = row.args;
    while (!rest.empty()) {
        const size_t space = rest.find(' ');
        std::string_view word = rest.substr(0, space);
        rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
        for (; word.starts_with('['); word.remove_prefix(1)) ++depth;
        form.names.push_back(word.substr(0, word.find(']')));
        form.optional.push_back(depth > 0);
        if (depth == 0) ++form.required;
        for (; word.ends_with(']') && depth > 0; word.remove_suffix(1)) --depth;
    }
    return form;
}

std::vector<std::string_view> TArgumentForm::NamesOf(size_t given) const {
    std::vector<std::string_view> out;
    size_t optionalLeft = given - required;
    for (size_t i = 0; i < names.size(); ++i) {
        if (optional[i] && optionalLeft == 0) continue;
        if (optional[i]) --optionalLeft;
        out.push_back(names[i]);
    }
    return out;
}

}  // namespace dizevar::cli
