// list: the entries of a file, or of one section, for scripts: records of
// tab-separated fields, NUL-ended records of line-separated fields (-z), or
// shell assignments (--format=sh).
#include <string>

#include "cli_error.h"
#include "commands.h"
#include "diagnostics.h"
#include "dizevar/utf.h"
#include "dizevar/zem_dizevar.h"
#include "input_file.h"
#include "json_writer.h"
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

void WriteRecord(TOutput& out, const TRecordForm& form, const std::u16string* section, const TIdentPair& entry) {
    std::string record;
    if (section) {
        record += Utf16ToUtf8(*section);
        record += form.split;
    }
    record += Utf16ToUtf8(entry[0]);
    record += form.split;
    record += Utf16ToUtf8(entry[1]);
    record += form.end;
    out.Append(record);
}

// Exit 1 when an ident was skipped, so that a script can tell that it did
// not get every entry.
int WriteShellAssignments(TOutput& out, const std::vector<TIdentPair>& entries) {
    bool skipped = false;
    std::string line;
    for (const TIdentPair& entry : entries) {
        if (!IsShellName(entry[0])) {
            ShowMessage("dizevar: skipped the ident " + JsonQuoted(entry[0]) +
                        ", which is not a shell variable name\n");
            skipped = true;
            continue;
        }
        line.clear();
        AppendShellAssignment(line, entry[0], entry[1]);
        out.Append(line);
    }
    return skipped ? kExitNotFound : kExitOk;
}

}  // namespace

int RunList(const TRequest& request, TOutput& out) {
    const std::vector<std::u16string>& args = request.args;
    const TOptions& options = request.options;
    const bool oneSection = args.size() > 1;
    if (options.format == TFormat::Shell) {
        if (!oneSection) throw ECliError("--format=sh needs a SECTION", "usage: dizevar list --format=sh FILE SECTION");
        if (options.null) throw ECliError("-z and --format=sh do not go together");
    }
    const TRecordForm form = options.null ? TRecordForm{'\n', '\0'} : TRecordForm{'\t', '\n'};

    TZemDIZEvar store(nullptr);
    LoadInputFile(store, args[0], options.reading);
    if (!oneSection) {
        for (int32_t i = 0; i < store.SectionCount(); ++i) {
            const TSection section = store.Section(i);
            for (const TIdentPair& entry : section.idents) WriteRecord(out, form, &section.name, entry);
        }
        return kExitOk;
    }
    const int32_t position = store.SectionExists(args[1]);
    if (position < 0) return kExitNotFound;
    const TSection section = store.Section(position);
    if (options.format == TFormat::Shell) return WriteShellAssignments(out, section.idents);
    for (const TIdentPair& entry : section.idents) WriteRecord(out, form, nullptr, entry);
    return kExitOk;
}

}  // namespace dizevar::cli
