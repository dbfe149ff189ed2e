// diff: two files compared by what a program reading them sees (the
// last-wins value of every section and ident, in the reading asked for),
// not by their bytes.
#include <optional>
#include <string>
#include <vector>

#include "cli_error.h"
#include "commands.h"
#include "dizevar/ini_document.h"
#include "input_file.h"
#include "json_writer.h"

namespace dizevar::cli {

namespace {

// One difference: "-" for what only FILE1 has, "+" for what only FILE2
// has; a whole section without an ident.
struct TDifference {
    char side;
    std::string section;
    std::optional<std::string> ident;
    std::string value;
};

// The entries of the section `name` as a reader sees them, each ident once.
void AddEntries(std::vector<TDifference>& out, char side, const TIniDocument& doc, const std::string& name) {
    for (const std::string& ident : doc.Idents(name)) out.push_back({side, name, ident, *doc.Get(name, ident)});
}

// In the order of FILE1, then what FILE2 adds; a changed value is its "-"
// line followed by its "+" line.
std::vector<TDifference> Differences(const TIniDocument& first, const TIniDocument& second) {
    std::vector<TDifference> out;
    for (const std::string& name : first.SectionNames()) {
        if (!second.Has(name)) {
            out.push_back({'-', name, std::nullopt, {}});
            AddEntries(out, '-', first, name);
            continue;
        }
        for (const std::string& ident : first.Idents(name)) {
            const std::string before = *first.Get(name, ident);
            const std::optional<std::string> after = second.Get(name, ident);
            if (after == before) continue;
            out.push_back({'-', name, ident, before});
            if (after) out.push_back({'+', name, ident, *after});
        }
        for (const std::string& ident : second.Idents(name))
            if (!first.Has(name, ident)) out.push_back({'+', name, ident, *second.Get(name, ident)});
    }
    for (const std::string& name : second.SectionNames()) {
        if (first.Has(name)) continue;
        out.push_back({'+', name, std::nullopt, {}});
        AddEntries(out, '+', second, name);
    }
    return out;
}

// [
//   ["-", "section", "ident", "value"],
//   ["+", "section"]
// ]
void WriteJson(TOutput& out, const std::vector<TDifference>& differences) {
    out.Append("[");
    for (size_t i = 0; i < differences.size(); ++i) {
        const TDifference& d = differences[i];
        out.Append(i == 0 ? "\n  [\"" : ",\n  [\"");
        out.Append(std::string_view(&d.side, 1));
        out.Append("\", ");
        WriteJsonString(out, d.section);
        if (d.ident) {
            out.Append(", ");
            WriteJsonString(out, *d.ident);
            out.Append(", ");
            WriteJsonString(out, d.value);
        }
        out.Append("]");
    }
    out.Append(differences.empty() ? "]\n" : "\n]\n");
}

// One record per difference: fields split by a tab and ended by a line
// feed, or with -z split by a line feed and ended by NUL, as list does.
void WriteRecords(TOutput& out, const std::vector<TDifference>& differences, bool null) {
    const char split = null ? '\n' : '\t';
    const char end = null ? '\0' : '\n';
    std::string record;
    for (const TDifference& d : differences) {
        record.assign(1, d.side);
        record += split;
        record += d.section;
        if (d.ident) {
            record += split;
            record += *d.ident;
            record += split;
            record += d.value;
        }
        record += end;
        out.Append(record);
    }
}

}  // namespace

int RunDiff(const TRequest& request, TOutput& out) {
    const std::vector<std::u16string>& args = request.args;
    const TOptions& options = request.options;
    if (options.format == TFormat::Shell) throw ECliError("diff has no --format=sh; its formats: json");
    if (options.format == TFormat::Json && options.null) throw ECliError("-z and --format=json do not go together");
    if (args[0] == u"-" && args[1] == u"-")
        throw ECliError("FILE1 and FILE2 cannot both be standard input", "usage: dizevar diff FILE1 FILE2");
    const TIniDocument first = ReadDocument(args[0], options.reading);
    const TIniDocument second = ReadDocument(args[1], options.reading);
    const std::vector<TDifference> differences = Differences(first, second);
    if (options.format == TFormat::Json)
        WriteJson(out, differences);
    else
        WriteRecords(out, differences, options.null);
    return differences.empty() ? kExitOk : kExitNotFound;
}

}  // namespace dizevar::cli
