// list: the entries of a file, or of one section, for scripts: records of
// tab-separated fields, NUL-ended records of line-separated fields (-z), or
// shell assignments (--format=sh).
#include <string>

#include "cli_error.h"
#include "commands.h"
#include "diagnostics.h"
#include "dizevar/utf.h"
#include "dizevar/ini_document.h"
#include "input_file.h"
#include "json_writer.h"
#include "query.h"
#include "shell_format.h"

namespace dizevar::cli {

namespace {

// Fields of a record are split by a tab and the record ends with a line
// feed; with -z, no character of a name can be mistaken for either: the
// split is a line feed (which no name or value of a loaded file holds) and
// the end a NUL.
struct TRecordForm {
    char split;
    char end;
};

void WriteRecord(TOutput& out, const TRecordForm& form, const std::string_view* section, const TIniEntry& entry) {
    std::string record;
    if (section) {
        record += *section;
        record += form.split;
    }
    record += entry.Ident();
    record += form.split;
    record += entry.Value();
    record += form.end;
    out.Append(record);
}

// Each variable is named `prefix` and the ident. Exit 1 when an ident was
// skipped, so that a script can tell that it did not get every entry.
int WriteShellAssignments(TOutput& out, const TIniSection::TEntries& entries, const std::string& prefix) {
    bool skipped = false;
    std::string line;
    std::string name;
    for (const TIniEntry& entry : entries) {
        name = prefix;
        name += entry.Ident();
        if (!IsShellName(name)) {
            ShowMessage("dizevar: skipped the ident " + JsonQuoted(entry.Ident()) +
                        ", which is not a shell variable name\n");
            skipped = true;
            continue;
        }
        line.clear();
        AppendShellAssignment(line, name, entry.Value());
        out.Append(line);
    }
    return skipped ? kExitNotFound : kExitOk;
}

}  // namespace

int RunList(const TRequest& request, TOutput& out) {
    const std::vector<std::u16string>& args = request.args;
    const TOptions& options = request.options;
    const bool oneSection = args.size() > 1;
    if (options.format == TFormat::Json) throw ECliError("list has no --format=json; its formats: sh (dump is JSON)");
    if (options.format == TFormat::Shell) {
        if (!oneSection) throw ECliError("--format=sh needs a SECTION", "usage: dizevar list --format=sh FILE SECTION");
        if (options.null) throw ECliError("-z and --format=sh do not go together");
    } else if (options.prefix) {
        throw ECliError("--prefix names shell variables: it goes with --format=sh");
    }
    const TRecordForm form = options.null ? TRecordForm{'\n', '\0'} : TRecordForm{'\t', '\n'};

    const TIniDocument doc = ReadDocument(args[0], options.reading);
    if (!oneSection) {
        for (const TIniSection& section : doc.Sections()) {
            const std::string_view name = section.Name();
            for (const TIniEntry& entry : section.Entries()) WriteRecord(out, form, &name, entry);
        }
        return kExitOk;
    }
    const std::optional<TIniSection> section = LastSection(doc, Utf16ToUtf8(args[1]));
    if (!section) return kExitNotFound;
    if (options.format == TFormat::Shell)
        return WriteShellAssignments(out, section->Entries(), options.prefix.value_or(""));
    for (const TIniEntry& entry : section->Entries()) WriteRecord(out, form, nullptr, entry);
    return kExitOk;
}

}  // namespace dizevar::cli
