// LoadINI and SaveINI, and the same for bytes in memory. The rules of the
// format are in format/line_rules.h.
#include <bit>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "dizevar/errors.h"
#include "dizevar/ini_editor.h"
#include "dizevar/ini_rules.h"
#include "dizevar/text_reader.h"
#include "dizevar/utf.h"
#include "dizevar/zem_dizevar.h"
#include "file/load_sections.h"
#include "file/saved_layout.h"
#include "format/line_rules.h"
#include "format/line_scan.h"
#include "file/saved_bytes.h"
#include "platform/file_error.h"
#include "platform/platform.h"
#include "table/name_hash.h"
#include "table/section_table.h"
#include "file/file_reader.h"
#include "text/utf8.h"

namespace dizevar {

namespace {

// Adds the lines of a text to a section table as reading R reads them.
template <TIniReading R>
class TLineLoader {
public:
    // `text` is the store's form of the file's text, or the bytes of an
    // unmarked file while they are ASCII; positions in the table count
    // from `base` bytes before it.
    TLineLoader(std::string_view text, size_t base, detail::TSectionTable& sections)
        : fText(text), fBase(base), fSections(sections) {}

    // The lines that begin at `at` plus the index of each set bit of
    // `starts` (what ScanLineStarts reports). The load looks for headers
    // only: a section lists its entries from its lines when they are first
    // asked for. Most lines are entries that their first byte tells
    // (BeginsAnEntry), and are passed over.
    void AddStarts(size_t at, uint64_t starts) {
        for (; starts != 0; starts &= starts - 1) {
            const size_t b = at + static_cast<size_t>(std::countr_zero(starts));
            if (!fInSection || !detail::kBeginsAnEntry<R>[static_cast<unsigned char>(fText[b])]) AddLine(b);
        }
    }

private:
    // The line that begins at b, read whole. Its kind and a header's name
    // do not depend on where its "=" is. Out of line, so that the loop
    // over the lines keeps its state in registers.
    [[gnu::noinline]] void AddLine(size_t b) {
        const char* const text = fText.data();
        const size_t e = static_cast<size_t>(detail::FindLineEnd(text + b, text + fText.size()) - text);
        const std::string_view line(text + b, e - b);
        const detail::TLineParts parts = detail::ReadLineAs<R>(line, std::string_view::npos);
        switch (parts.kind) {
        case detail::TLineKind::Header:
            fSections.AddLoadedSection(fBase + b, fBase + b + parts.nameBegin, fBase + b + parts.nameEnd, fBase + e,
                                       detail::HashText(line.substr(parts.nameBegin, parts.nameEnd - parts.nameBegin)));
            fInSection = true;
            break;
        case detail::TLineKind::Blank:
        case detail::TLineKind::Comment: break;
        case detail::TLineKind::Entry:
            if (fInSection) break;
            // The exact reading ignores lines before the first header; the
            // common one makes them a section with the empty name, whose
            // lines begin where the text does.
            if constexpr (R == TIniReading::Exact) break;
            fSections.AddLoadedSection(fBase, fBase, fBase, fBase, detail::HashText({}));
            fInSection = true;
            break;
        }
    }

    std::string_view fText;
    size_t fBase;
    detail::TSectionTable& fSections;
    bool fInSection = false;
};

// Adds the lines of `text` (the store's form of the file's text, or with
// kStopAtNonAscii the bytes of an unmarked file, up to the first that is
// not ASCII) to `sections` as reading R reads them, with positions counted
// from `base` bytes before the text; what ScanLineStarts reports.
template <TIniReading R, bool kStopAtNonAscii>
detail::TScan AddLines(std::string_view text, size_t base, detail::TSectionTable& sections) {
    TLineLoader<R> loader(text, base, sections);
    return detail::ScanLineStarts<kStopAtNonAscii>(text,
                                                   [&](size_t at, uint64_t starts) { loader.AddStarts(at, starts); });
}

// The bytes of a UTF-8 file are the store's form of its text, so they are
// checked, split and indexed where they were read; only UTF-16 and
// Windows-1252 texts are converted, once, before their lines are split. An
// unmarked file whose lines are ASCII is split as its bytes are checked.
template <TIniReading R>
bool LoadSectionsAs(detail::TRawText raw, detail::TSectionTable& sections) {
    sections.BeginLoad(raw.size, R);
    detail::TScan scan = detail::TScan::NotAscii;
    const std::string_view unmarked = raw.UnmarkedBytes();
    if (!unmarked.empty()) scan = AddLines<R, true>(unmarked, 0, sections);
    detail::TStoredText text;
    if (scan == detail::TScan::NotAscii) {
        sections.Clear();
        text = detail::StoreText(std::move(raw));
        sections.BeginLoad(text.size, R);
        // Positions count from the buffer's start, where the text may not begin.
        scan = AddLines<R, false>(text.View(), text.begin, sections);
    } else {
        text = detail::StoreText(std::move(raw), unmarked.size());
    }
    if (scan == detail::TScan::NoLines) return false;
    sections.FinishLoad(std::move(text));
    return true;
}

// Throws the EEditError of a save that would write `u`: "Cannot write file
// "PATH". The ident of entry 2 in section 0 ("s") holds ...".
[[noreturn]] void ThrowUnkept(const std::filesystem::path& path, const detail::TUnkeptEntry& u,
                              const detail::TSectionTable& sections) {
    std::string section = "section " + std::to_string(u.section);
    if (u.unkept.text != TEntryText::Section)
        section += " (\"" + detail::GeneralisedToUtf8(sections.Name(u.section)) + "\")";
    const std::string entry = "of entry " + std::to_string(u.entry) + " in " + section;
    std::string reason =
        UnkeptTextMessage(u.unkept, "the name of " + section, "the ident " + entry, "the value " + entry);
    reason[0] = 'T';  // a sentence of its own
    throw EEditError(detail::FileErrorMessage(detail::TFileVerb::Write, path, reason));
}

// Fills `sections` from a file's bytes as `reading` reads them; false when
// they hold no line.
bool LoadSections(detail::TRawText raw, detail::TSectionTable& sections, TIniReading reading) {
    return reading == TIniReading::Exact ? LoadSectionsAs<TIniReading::Exact>(std::move(raw), sections)
                                         : LoadSectionsAs<TIniReading::Common>(std::move(raw), sections);
}

}  // namespace

// The sections refer to the decoded text where it lies; nothing is copied
// line by line. An unmarked file whose lines are ASCII is split before it is
// decoded, over its bytes. The store changes only once the whole file has
// been read.
void TZemDIZEvar::LoadINI(std::u16string_view DIZEvarPath) { Load(DIZEvarPath, TIniReading::Exact); }

void TZemDIZEvar::Load(std::u16string_view path, TIniReading reading) {
    if (path.empty()) return;
    detail::TSectionTable sections;
    if (!LoadSections(detail::ReadRawFile(PathFromText(path), detail::TRawLayout::AtStart), sections, reading))
        return;  // the store stays as it was
    *fSections = std::move(sections);
    fFilePath.assign(path);
}

void ReadINI(TZemDIZEvar& Store, std::u16string_view Path, TIniReading Reading) { Store.Load(Path, Reading); }

// A save that the file would give back as something else is refused
// before the file is touched: a name with a line break would cut the file
// into other lines, an ident with "=" would lose its tail to the value.
// The reasons are those the editor gives (FindUnkeptText); the texts are
// named by their positions, since they may not print.
void TZemDIZEvar::SaveINI(std::u16string_view DIZEvarPath) {
    const std::u16string& target = DIZEvarPath.empty() ? fFilePath : std::u16string(DIZEvarPath);
    const detail::TSaveText text = detail::IniTextBytes(*fSections);
    if (text.unkept) ThrowUnkept(PathFromText(target), *text.unkept, *fSections);
    const std::filesystem::path file = PathFromText(target);
    // The save stands in the editors' queue: it replaces the file under its
    // lock, so that it never lands between an editor's read and its write.
    const auto deadline = std::chrono::steady_clock::now() + kEditLockWait;
    for (;;) {
        std::optional<platform::TEditedFile> locked;
        try {
            locked = platform::OpenForEdit(file, deadline, kEditLockWait, true);
        } catch (const EFOpenError&) {
            // Not a file an editor could lock (a folder, a path through a
            // file): the replace says why it cannot create one there.
        }
        if (!locked) return platform::ReplaceFile(file, text.bytes.View());
        if (locked->Replace(text.bytes.View())) return;
    }
}

bool detail::LoadSectionsFromBytes(std::string_view bytes, TSectionTable& sections, TIniReading reading) {
    return LoadSections(RawBytes(bytes, TRawLayout::AtStart), sections, reading);
}

bool detail::LoadSectionsOverBytes(std::string_view bytes, TSectionTable& sections, TIniReading reading) {
    if (bytes.empty()) return false;
    // Laid out as RawTextFor lays out bytes at the start. A UTF-16 or
    // Windows-1252 text is only read, into a buffer of its own.
    TRawText raw;
    raw.bytes = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
    raw.data = TUnitBlock::Borrowed(reinterpret_cast<char16_t*>(raw.bytes));
    raw.size = bytes.size();
    raw.mark = MarkOf(bytes);
    return LoadSections(std::move(raw), sections, reading);
}

std::optional<detail::TSavedBytes> detail::SavedLayoutOf(std::string_view bytes) {
    TSectionTable sections;
    if (!LoadSections(RawBytes(bytes, TRawLayout::AtStart), sections, TIniReading::Exact)) return std::nullopt;
    // A loaded table holds only texts its file kept, so nothing is refused.
    return std::move(IniTextBytes(sections).bytes);
}

}  // namespace dizevar
