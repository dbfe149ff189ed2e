// The commands that change a file. set, del and edit work on the file's own
// text under its lock, in the reading asked for: the lines they change, add
// or delete are all that changes. rewrite puts the whole file in the store's
// own layout.
#include <string>

#include "cli_error.h"
#include "commands.h"
#include "diagnostics.h"
#include "dizevar/errors.h"
#include "dizevar/ini_editor.h"
#include "dizevar/ini_document.h"
#include "dizevar/ini_rules.h"
#include "dizevar/text_reader.h"
#include "dizevar/utf.h"
#include "input_file.h"
#include "json_writer.h"
#include "platform.h"
#include "unified_diff.h"

namespace dizevar::cli {

namespace {

// Refuses texts that the file would give back as something else in the
// reading asked for (the store's FindUnkeptText), so that a set which
// succeeds is always read back by get. `where` names the option the texts
// came with, if any.
void CheckKeptByFile(std::u16string_view section, std::u16string_view ident, std::u16string_view value,
                     TIniReading reading, const std::string& where = {}) {
    const std::optional<TUnkeptText> unkept = FindUnkeptText(section, ident, value, reading);
    if (!unkept) return;
    throw ECliError(where + UnkeptTextMessage(*unkept, "SECTION", "IDENT", "VALUE"));
}

// A file's bytes as UTF-8 for a diff: as they are when they already are
// UTF-8 (so that patch gives back exactly the file), else decoded.
std::string Utf8TextOf(const std::string& bytes) {
    if (Utf8ToUtf16(bytes)) return bytes;
    return Utf16ToUtf8(DecodeTextBytes(bytes));
}

// Prints the change from `before` to `after` as a unified diff of FILE.
void ShowDiff(TOutput& out, std::u16string_view file, const std::string& before, const std::string& after) {
    out.Append(UnifiedDiff(Utf16ToUtf8(file), Utf8TextOf(before), Utf8TextOf(after)));
}

// Runs `write`, a write of FILE; the store's error for a new file that
// cannot be made beside FILE becomes one that names the folder, which is
// what refuses.
template <class Write>
auto NamingTheFolder(std::u16string_view file, Write write) {
    try {
        return write();
    } catch (const EFCreateError&) {
        if (const std::optional<platform::TRefusal> refusal = platform::NewFileRefused(file))
            throw ECliError("cannot create a new file in folder \"" + refusal->folder + "\": " + refusal->reason);
        throw;
    }
}

// The edits applied to FILE in the reading asked for; with --dry-run only
// the diff of the change is printed. FILE "-" is a filter: standard input
// edited in memory and printed, as it is when nothing changes.
TEditResult Edit(const TRequest& request, std::span<const TIniEdit> edits, TOutput& out) {
    const std::u16string& file = request.args[0];
    const TIniReading reading = request.options.reading;
    if (file == u"-") {
        const std::string before = platform::ReadStandardInput();
        const TEditedBytes edited = EditINIBytes(before, edits, reading);
        const bool changed = edited.result.status == TEditStatus::Changed;
        if (request.options.dryRun) {
            if (changed) ShowDiff(out, file, before, edited.bytes);
        } else {
            out.Append(changed ? edited.bytes : before);
        }
        return edited.result;
    }
    if (!request.options.dryRun)
        return NamingTheFolder(file, [&] { return EditINI(file, edits, kEditLockWait, reading); });
    const TEditPreview preview = PreviewEditINI(file, edits, reading);
    if (preview.result.status == TEditStatus::Changed) ShowDiff(out, file, preview.before, preview.after);
    return preview.result;
}

// "section \"s\" ident \"n\"", names quoted so that no control character reaches the terminal.
std::string EntryName(const TIniEdit& edit) {
    return "section " + JsonQuoted(edit.section) + " ident " + JsonQuoted(edit.ident);
}

// Says on stderr why a set with an expected value wrote nothing; `who`
// names the command or option.
void ShowMismatch(const std::string& who, const TIniEdit& edit, const TEditResult& result) {
    std::string message = "dizevar: " + who + ": " + EntryName(edit);
    if (result.current)
        message += " holds " + JsonQuoted(*result.current) + ", not " + JsonQuoted(*edit.expected);
    else
        message += " is missing, so it does not hold " + JsonQuoted(*edit.expected);
    ShowMessage(message + "; nothing was written\n");
}

// Says on stderr what the operation `edit` found missing; `who` names the
// command or option.
void ShowNotFound(const std::string& who, const TIniEdit& edit) {
    const std::string what = edit.kind == TIniEdit::TKind::DeleteSection
                                 ? "no section " + JsonQuoted(edit.section)
                                 : "no ident " + JsonQuoted(edit.ident) + " in section " + JsonQuoted(edit.section);
    ShowMessage("dizevar: " + who + ": " + what + "; nothing was written\n");
}

// The option of edit that stands for `edit`.
std::string OptionOf(const TIniEdit& edit) {
    switch (edit.kind) {
    case TIniEdit::TKind::Set: return "--set";
    case TIniEdit::TKind::DeleteEntry: return "--del";
    case TIniEdit::TKind::DeleteSection: return "--del-section";
    case TIniEdit::TKind::AddSection: return "merge";
    }
    return {};
}

// Nothing found or another value: exit 1, and nothing was written.
int ExitCode(const TEditResult& result) {
    return result.status == TEditStatus::NotFound || result.status == TEditStatus::Mismatch ? kExitNotFound : kExitOk;
}

}  // namespace

int RunSet(const TRequest& request, TOutput& out) {
    const std::vector<std::u16string>& args = request.args;
    CheckKeptByFile(args[1], args[2], args[3], request.options.reading);
    TIniEdit edit = request.options.existing ? TIniEdit::SetExisting(args[1], args[2], args[3])
                                             : TIniEdit::Set(args[1], args[2], args[3]);
    edit.expected = request.options.expected;
    const TEditResult result = Edit(request, {&edit, 1}, out);
    if (result.status == TEditStatus::Mismatch) ShowMismatch("set", edit, result);
    if (result.status == TEditStatus::NotFound) ShowNotFound("set", edit);
    return ExitCode(result);
}

int RunDel(const TRequest& request, TOutput& out) {
    const std::vector<std::u16string>& args = request.args;
    const TIniEdit edit = args.size() > 2 ? TIniEdit::DeleteEntry(args[1], args[2]) : TIniEdit::DeleteSection(args[1]);
    const TEditResult result = Edit(request, {&edit, 1}, out);
    if (result.status == TEditStatus::NotFound) ShowNotFound("del", edit);
    return ExitCode(result);
}

int RunEdit(const TRequest& request, TOutput& out) {
    std::vector<TIniEdit> edits = request.options.edits;
    if (edits.empty())
        throw ECliError(
            "edit needs at least one --set, --del or --del-section",
            "usage: dizevar edit FILE [--existing] [--set SECTION IDENT VALUE [--expect=OLD] | --del SECTION IDENT | "
            "--del-section SECTION]...");
    if (request.options.expected) throw ECliError("--expect must follow the --set it applies to");
    for (TIniEdit& edit : edits) {
        if (edit.kind != TIniEdit::TKind::Set) continue;
        CheckKeptByFile(edit.section, edit.ident, edit.value, request.options.reading, "--set: ");
        edit.existingOnly = request.options.existing;
    }
    const TEditResult result = Edit(request, edits, out);
    if (result.status == TEditStatus::Mismatch)
        ShowMismatch("--set", edits[static_cast<size_t>(result.notFound)], result);
    if (result.status == TEditStatus::NotFound) {
        const TIniEdit& missing = edits[static_cast<size_t>(result.notFound)];
        ShowNotFound(OptionOf(missing), missing);
    }
    return ExitCode(result);
}

// Every section and entry of PATCH, in its order, as set would apply them,
// in one write; with --existing only the entries that FILE holds as it is
// read here, each of which must still be there under the lock.
int RunMerge(const TRequest& request, TOutput& out) {
    const std::vector<std::u16string>& args = request.args;
    const TOptions& options = request.options;
    if (args[0] == u"-" && args[1] == u"-")
        throw ECliError("FILE and PATCH cannot both be standard input", "usage: dizevar merge FILE PATCH");
    const TIniDocument patch = ReadDocument(args[1], options.reading);
    std::optional<TIniDocument> target;
    if (options.existing && args[0] != u"-") target = ReadDocument(args[0], options.reading, true);
    std::vector<TIniEdit> edits;
    for (const TIniSection& section : patch.Sections()) {
        const std::u16string name = *Utf8ToUtf16(section.Name());
        if (section.Entries().empty() && !options.existing) edits.push_back(TIniEdit::AddSection(name));
        for (const TIniEntry& entry : section.Entries()) {
            if (target && !target->Has(section.Name(), entry.Ident())) continue;
            const std::u16string ident = *Utf8ToUtf16(entry.Ident());
            const std::u16string value = *Utf8ToUtf16(entry.Value());
            edits.push_back(options.existing ? TIniEdit::SetExisting(name, ident, value)
                                             : TIniEdit::Set(name, ident, value));
        }
    }
    if (options.existing && edits.empty() && args[0] != u"-") {
        ShowMessage("dizevar: merge: no entry of PATCH exists in FILE; nothing was written\n");
        return kExitNotFound;
    }
    const TEditResult result = Edit(request, edits, out);
    if (result.status == TEditStatus::NotFound) ShowNotFound("merge", edits[static_cast<size_t>(result.notFound)]);
    return ExitCode(result);
}

// "1 blank line", "2 blank lines".
std::string Count(size_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

// "dizevar: rewrite drops 2 blank lines; turns 1 comment line into an
// entry; changes 3 line ends to CR LF", or nothing when it counts nothing.
std::string ReportLine(const TRewriteReport& report) {
    std::vector<std::string> parts;
    std::string drops;
    if (report.linesBeforeFirstSection > 0)
        drops = Count(report.linesBeforeFirstSection, "line", "lines") + " before the first section";
    if (report.blankLines > 0)
        drops += (drops.empty() ? "" : ", ") + Count(report.blankLines, "blank line", "blank lines");
    if (!drops.empty()) parts.push_back("drops " + drops);
    if (report.commentsMadeEntries > 0)
        parts.push_back("turns " +
                        Count(report.commentsMadeEntries, "comment line into an entry", "comment lines into entries"));
    std::string changes;
    if (report.lineEndsChanged > 0) changes = Count(report.lineEndsChanged, "line end", "line ends") + " to CR LF";
    if (report.encodingChanged) changes += (changes.empty() ? "" : " and ") + std::string("the encoding");
    if (!changes.empty()) parts.push_back("changes " + changes);
    if (parts.empty()) return {};
    std::string line = "dizevar: rewrite";
    for (size_t i = 0; i < parts.size(); ++i) line += (i == 0 ? " " : "; ") + parts[i];
    return line + "\n";
}

// Always the store's reading and layout: --exact changes nothing here. What
// the rewrite drops is counted on the bytes read just before it.
int RunRewrite(const TRequest& request, TOutput& out) {
    const std::u16string& file = request.args[0];
    const TRewritePreview preview = PreviewRewriteINI(file);
    if (request.options.dryRun) {
        if (preview.status == TEditStatus::Changed) ShowDiff(out, file, preview.before, preview.after);
    } else {
        NamingTheFolder(file, [&] { return RewriteINI(file); });
    }
    if (const std::string report = ReportLine(preview.report); !report.empty()) ShowMessage(report);
    return kExitOk;
}

}  // namespace dizevar::cli
