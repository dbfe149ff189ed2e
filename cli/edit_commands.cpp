// The commands that change a file. set, del and edit work on the file's own
// text under its lock, in the reading asked for: the lines they change, add
// or delete are all that changes. rewrite puts the whole file in the store's
// own layout.
#include <string>

#include "cli_error.h"
#include "commands.h"
#include "diagnostics.h"
#include "dizevar/ini_editor.h"
#include "dizevar/ini_rules.h"
#include "dizevar/text_reader.h"
#include "dizevar/utf.h"
#include "json_writer.h"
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

// The edits applied to FILE in the reading asked for; with --dry-run only
// the diff of the change is printed.
TEditResult Edit(const TRequest& request, std::span<const TIniEdit> edits, TOutput& out) {
    if (!request.options.dryRun) return EditINI(request.args[0], edits, kEditLockWait, request.options.reading);
    const TEditPreview preview = PreviewEditINI(request.args[0], edits, request.options.reading);
    if (preview.result.status == TEditStatus::Changed)
        out.Append(UnifiedDiff(Utf16ToUtf8(request.args[0]), Utf8TextOf(preview.before), Utf8TextOf(preview.after)));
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

// Always the store's reading and layout: --exact changes nothing here.
int RunRewrite(const TRequest& request, TOutput& /*out*/) {
    RewriteINI(request.args[0]);
    return kExitOk;
}

}  // namespace dizevar::cli
