// Edits of an INI file's bytes: the operations are put into the file's own
// encoding and applied to its code units where they lie, so that the mark,
// every untouched line and whatever follows a NUL stay byte for byte.
#include "dizevar/ini_editor.h"

#include <cstdio>
#include <optional>

#include "dizevar/ini_rules.h"
#include "dizevar/utf.h"
#include "edit/bytes_editor.h"
#include "edit/text_editor.h"
#include "format/line_rules.h"
#include "text/text_decoding.h"
#include "text/text_encoding.h"

namespace dizevar {

namespace {

using detail::TByteOrderMark;
using detail::TTextEncoding;

// Refuses a set or a rename whose line the file would give back as
// something else in `reading`.
void CheckKeptByFile(const TIniEdit& edit, TIniReading reading) {
    const bool common = reading == TIniReading::Common;
    switch (edit.kind) {
    case TIniEdit::TKind::Set:
        if (const std::optional<TUnkeptText> unkept = FindUnkeptText(edit.section, edit.ident, edit.value, reading))
            detail::ThrowUnkept(*unkept, "the section name", "the ident");
        return;
    case TIniEdit::TKind::AddSection:
        // Only the header is written: an ident or a value the edit carries
        // is not looked at (the line "=" reads back in both readings).
        if (const std::optional<TUnkeptText> unkept = FindUnkeptText(edit.section, u"", u"", reading))
            detail::ThrowUnkept(*unkept, "the section name", "the ident");
        return;
    case TIniEdit::TKind::RenameSection:
        // The common reading's section "" is the lines before the first
        // header: it has no header to rename, and no "[]" is written.
        if (common && edit.section.empty())
            throw EEditError(
                "The section with the empty name has no header in the common reading (its entries stand before the "
                "first header), so it cannot be renamed");
        if (common && edit.newName.empty())
            throw EEditError(
                "A section cannot be renamed to the empty name in the common reading, where that section has no "
                "header");
        if (const std::optional<TUnkeptText> unkept = FindUnkeptText(edit.newName, u"", u"", reading))
            detail::ThrowUnkept(*unkept, "the new section name", "the ident");
        return;
    case TIniEdit::TKind::RenameIdent:
        // The section is one the file has or the edit finds nothing; "s"
        // stands for it, so that only the new ident is judged here (the
        // editor reads each renamed line back with its own value).
        if (const std::optional<TUnkeptText> unkept = FindUnkeptText(u"s", edit.newName, u"", reading))
            detail::ThrowUnkept(*unkept, "the section name", "the new ident");
        return;
    case TIniEdit::TKind::DeleteEntry:
    case TIniEdit::TKind::DeleteSection: return;  // a delete of such a name finds nothing
    }
}

const char* EncodingName(TTextEncoding encoding) {
    switch (encoding) {
    case TTextEncoding::Utf8Bom: return "UTF-8";
    case TTextEncoding::Utf16Le: return "UTF-16LE";
    case TTextEncoding::Utf16Be: return "UTF-16BE";
    case TTextEncoding::Utf8: return "UTF-8";
    case TTextEncoding::Windows1252: return "Windows-1252";
    }
    return "";
}

// Refuses a set or a rename whose new texts the file's encoding cannot
// write: the file keeps its encoding whole.
void CheckWritable(const TIniEdit& edit, TTextEncoding encoding) {
    struct TText {
        const char* what;
        const std::u16string& text;
    };
    const TText set[] = {{"section name", edit.section}, {"ident", edit.ident}, {"value", edit.value}};
    const TText renamed[] = {
        {edit.kind == TIniEdit::TKind::RenameSection ? "new section name" : "new ident", edit.newName}};
    std::span<const TText> texts;
    if (edit.kind == TIniEdit::TKind::Set) texts = set;
    if (edit.kind == TIniEdit::TKind::AddSection) texts = std::span(set).first(1);  // it writes only the header
    if (edit.kind == TIniEdit::TKind::RenameSection || edit.kind == TIniEdit::TKind::RenameIdent) texts = renamed;
    for (const TText& t : texts) {
        const size_t at = detail::FindUnwritable(t.text, encoding);
        if (at != std::u16string::npos) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(t.text[at]));
            throw EEditError(std::string("The ") + t.what + " holds " + code + ", which the file's encoding (" +
                             EncodingName(encoding) + ") cannot write");
        }
    }
}

// `text` in the file's code units; it must be writable in its encoding.
template <class Unit>
std::basic_string<Unit> InUnits(std::u16string_view text, TTextEncoding encoding) {
    if constexpr (sizeof(Unit) == 2)
        return std::u16string(text);
    else
        return *detail::EncodeWithoutMark(text, encoding);
}

template <class Unit>
detail::TUnitEdit<Unit> InUnits(const TIniEdit& edit, TTextEncoding encoding) {
    detail::TUnitEdit<Unit> out;
    out.kind = edit.kind;
    out.existingOnly = edit.existingOnly;
    // A name the encoding cannot write is in no line of the file.
    const bool usesIdent = edit.kind != TIniEdit::TKind::DeleteSection && edit.kind != TIniEdit::TKind::AddSection &&
                           edit.kind != TIniEdit::TKind::RenameSection;
    const auto writable = [&](std::u16string_view text) {
        return detail::FindUnwritable(text, encoding) == std::u16string_view::npos;
    };
    if (edit.kind == TIniEdit::TKind::Set && edit.expected) {
        out.expects = true;
        out.expectedWritable = writable(*edit.expected);
        if (out.expectedWritable) out.expected = InUnits<Unit>(*edit.expected, encoding);
    }
    out.findable = writable(edit.section) && !(usesIdent && !writable(edit.ident));
    if (!out.findable) return out;
    out.section = InUnits<Unit>(edit.section, encoding);
    if (usesIdent) out.ident = InUnits<Unit>(edit.ident, encoding);  // a section delete may carry any ident
    if (edit.kind == TIniEdit::TKind::AddSection) {
        std::u16string header;
        detail::PutHeaderLine(edit.section, [&](std::u16string_view piece) { header += piece; });
        out.headerLine = InUnits<Unit>(header, encoding);
    }
    if (edit.kind == TIniEdit::TKind::Set) {
        out.value = InUnits<Unit>(edit.value, encoding);
        std::u16string header, entry, tail;
        detail::PutHeaderLine(edit.section, [&](std::u16string_view piece) { header += piece; });
        detail::PutEntryLine(edit.ident, edit.value, [&](std::u16string_view piece) { entry += piece; });
        detail::PutEntryLine(u"", edit.value, [&](std::u16string_view piece) { tail += piece; });
        out.headerLine = InUnits<Unit>(header, encoding);
        out.entryLine = InUnits<Unit>(entry, encoding);
        out.entryTail = InUnits<Unit>(tail, encoding);
    }
    if (edit.kind == TIniEdit::TKind::RenameSection || edit.kind == TIniEdit::TKind::RenameIdent) {
        out.newName = InUnits<Unit>(edit.newName, encoding);
        out.force = edit.force;
        out.takenMessage = edit.kind == TIniEdit::TKind::RenameSection
                               ? "Section \"" + Utf16ToUtf8(edit.newName) + "\" exists already"
                               : "Section \"" + Utf16ToUtf8(edit.section) + "\" already has ident \"" +
                                     Utf16ToUtf8(edit.newName) + "\"";
    }
    return out;
}

// The value a mismatched set found, decoded from the file's units.
std::optional<std::u16string> CurrentText(const std::optional<std::u16string>& units, TTextEncoding) { return units; }

std::optional<std::u16string> CurrentText(const std::optional<std::string>& units, TTextEncoding encoding) {
    if (!units) return std::nullopt;
    return detail::DecodeAs(*units, encoding).value_or(std::u16string());
}

// Applies the operations in order; all or nothing.
template <class Unit>
TEditResult ApplyAll(std::basic_string<Unit>& units, size_t begin, std::span<const TIniEdit> edits,
                     TTextEncoding encoding, TIniReading reading) {
    detail::TTextEditor<Unit> editor(units, begin, reading);
    bool changed = false;
    for (size_t i = 0; i < edits.size(); ++i) {
        const TEditStatus status = editor.Apply(InUnits<Unit>(edits[i], encoding));
        if (status == TEditStatus::NotFound) return {TEditStatus::NotFound, static_cast<int32_t>(i), std::nullopt};
        if (status == TEditStatus::Mismatch)
            return {TEditStatus::Mismatch, static_cast<int32_t>(i), CurrentText(editor.Current(), encoding)};
        changed = changed || status == TEditStatus::Changed;
    }
    return {changed ? TEditStatus::Changed : TEditStatus::Unchanged, -1, std::nullopt};
}

// An operation of `kind` on those names.
TIniEdit Operation(TIniEdit::TKind kind, std::u16string_view section, std::u16string_view ident = {},
                   std::u16string_view value = {}, std::u16string_view newName = {}) {
    TIniEdit edit;
    edit.kind = kind;
    edit.section = section;
    edit.ident = ident;
    edit.value = value;
    edit.newName = newName;
    return edit;
}

}  // namespace

TIniEdit TIniEdit::Set(std::u16string_view Section, std::u16string_view Ident, std::u16string_view Value) {
    return Operation(TKind::Set, Section, Ident, Value);
}

TIniEdit TIniEdit::SetExisting(std::u16string_view Section, std::u16string_view Ident, std::u16string_view Value) {
    TIniEdit edit = Operation(TKind::Set, Section, Ident, Value);
    edit.existingOnly = true;
    return edit;
}

TIniEdit TIniEdit::DeleteEntry(std::u16string_view Section, std::u16string_view Ident) {
    return Operation(TKind::DeleteEntry, Section, Ident);
}

TIniEdit TIniEdit::DeleteSection(std::u16string_view Section) { return Operation(TKind::DeleteSection, Section); }

TIniEdit TIniEdit::RenameSection(std::u16string_view Section, std::u16string_view NewName) {
    return Operation(TKind::RenameSection, Section, {}, {}, NewName);
}

TIniEdit TIniEdit::RenameIdent(std::u16string_view Section, std::u16string_view Ident, std::u16string_view NewIdent) {
    return Operation(TKind::RenameIdent, Section, Ident, {}, NewIdent);
}

TIniEdit TIniEdit::AddSection(std::u16string_view Section) { return Operation(TKind::AddSection, Section); }

namespace detail {

void CheckReadsAsText(std::string_view bytes, TTextEncoding encoding) {
    if (encoding == TTextEncoding::Utf8Bom && !IsUtf8(bytes.substr(3)))
        throw EEditError(
            "The file begins with a UTF-8 byte-order mark but holds bytes that are not UTF-8, "
            "so it reads as holding no lines");
}

// The bytes are edited where they lie: a file of 50 MB is not copied.
TEditResult EditBytesInPlace(std::string& bytes, std::span<const TIniEdit> edits, TIniReading reading) {
    for (const TIniEdit& edit : edits) CheckKeptByFile(edit, reading);
    const TTextEncoding encoding = DetectEncoding(bytes);
    CheckReadsAsText(bytes, encoding);
    for (const TIniEdit& edit : edits) CheckWritable(edit, encoding);

    // Operations that undo each other change nothing; only several can.
    const std::string original = edits.size() > 1 ? bytes : std::string();
    const size_t mark = MarkSize(encoding);
    TEditResult result;
    if (encoding == TTextEncoding::Utf16Le || encoding == TTextEncoding::Utf16Be) {
        const bool bigEndian = encoding == TTextEncoding::Utf16Be;
        std::u16string units = Utf16Units(std::string_view(bytes).substr(mark), bigEndian);
        result = ApplyAll(units, 0, edits, encoding, reading);
        if (result.status != TEditStatus::Changed) return result;
        const std::string oddByte = (bytes.size() - mark) % 2 ? bytes.substr(bytes.size() - 1) : std::string();
        bytes.resize(mark);
        AppendUtf16(bytes, units, bigEndian);
        bytes += oddByte;  // it stays last
    } else {
        result = ApplyAll(bytes, mark, edits, encoding, reading);
        if (result.status != TEditStatus::Changed) return result;
        // Deleted lines (in the common reading, lines before the first
        // header) may leave a character such as U+FEFF first, whose bytes
        // then read as a byte-order mark and change how the whole file reads.
        if (mark == 0 && MarkOf(bytes) != TByteOrderMark::None)
            throw EEditError(
                "After this edit the file would begin with the bytes of a byte-order mark, which would change "
                "how all of it reads");
        // Deleted bytes may have been all that kept an unmarked file from
        // reading as UTF-8; its other characters would then read differently.
        if (encoding == TTextEncoding::Windows1252 && !IsAscii(bytes) && IsUtf8(bytes))
            throw EEditError(
                "After this edit the Windows-1252 file would read as UTF-8, which would change its "
                "other characters");
    }
    if (edits.size() > 1 && bytes == original) return {TEditStatus::Unchanged, -1, std::nullopt};
    return result;
}

}  // namespace detail

TEditedBytes EditINIBytes(std::string_view bytes, std::span<const TIniEdit> edits, TIniReading reading) {
    TEditedBytes out;
    out.bytes.assign(bytes);
    out.result = detail::EditBytesInPlace(out.bytes, edits, reading);
    if (out.result.status != TEditStatus::Changed) out.bytes.clear();
    return out;
}

}  // namespace dizevar
