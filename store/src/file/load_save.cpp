// LoadINI and SaveINI, and the same for bytes in memory. The rules of the
// format are in format/line_rules.h.
#include <string>

#include "dizevar/text_reader.h"
#include "dizevar/zem_dizevar.h"
#include "file/saved_layout.h"
#include "format/line_rules.h"
#include "format/line_scan.h"
#include "file/saved_bytes.h"
#include "platform/platform.h"
#include "table/section_table.h"
#include "file/file_reader.h"

namespace dizevar {

namespace {

// Adds the lines of `text` (code units, or the bytes of an unmarked file)
// to `sections` as reading R reads them, with positions counted from `base`
// units before the text; what ScanIniLines reports.
template <TIniReading R, class Unit>
detail::TScan AddLines(std::basic_string_view<Unit> text, size_t base, detail::TSectionTable& sections) {
    bool inSection = false;
    return detail::ScanIniLines(text, [&](size_t b, size_t e, size_t eq) {
        const std::basic_string_view<Unit> line(text.data() + b, e - b);
        const detail::TLineParts parts =
            detail::ReadLineAs<R>(line, eq == std::basic_string_view<Unit>::npos ? eq : eq - b);
        switch (parts.kind) {
        case detail::TLineKind::Header:
            sections.AddLoadedSection(base + b + parts.nameBegin, base + b + parts.nameEnd);
            inSection = true;
            break;
        case detail::TLineKind::Blank:
        case detail::TLineKind::Comment: break;
        case detail::TLineKind::Entry:
            if (!inSection) {
                // The exact reading ignores lines before the first header;
                // the common one makes them a section with the empty name.
                if constexpr (R == TIniReading::Exact) break;
                sections.AddLoadedSection(base, base);
                inSection = true;
            }
            sections.AddLoadedEntry(base + b + parts.nameBegin, base + b + parts.nameEnd, base + b + parts.valueBegin,
                                    base + b + parts.valueEnd);
            break;
        }
    });
}

template <TIniReading R>
bool LoadSectionsAs(detail::TRawText raw, detail::TSectionTable& sections) {
    detail::TScan scan = detail::TScan::NotAscii;
    if (!raw.UnmarkedBytes().empty()) scan = AddLines<R>(raw.UnmarkedBytes(), 0, sections);
    detail::TDecodedText text = detail::Decode(std::move(raw));
    if (scan == detail::TScan::NotAscii) {
        sections.Clear();
        // Positions count from the buffer's start, where the text may not begin.
        scan = AddLines<R>(text.View(), text.begin, sections);
    }
    if (scan == detail::TScan::NoLines) return false;
    sections.FinishLoad(std::move(text));
    return true;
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
    if (!LoadSections(detail::ReadRawFile(PathFromText(path)), sections, reading)) return;  // the store stays as it was
    *fSections = std::move(sections);
    fFilePath.assign(path);
}

void ReadINI(TZemDIZEvar& Store, std::u16string_view Path, TIniReading Reading) { Store.Load(Path, Reading); }

void TZemDIZEvar::SaveINI(std::u16string_view DIZEvarPath) {
    const std::u16string& target = DIZEvarPath.empty() ? fFilePath : std::u16string(DIZEvarPath);
    const detail::TSavedBytes bytes = detail::IniTextBytes(*fSections);
    platform::ReplaceFile(PathFromText(target), bytes.View());
}

std::optional<detail::TSavedBytes> detail::SavedLayoutOf(std::string_view bytes) {
    TSectionTable sections;
    if (!LoadSections(RawBytes(bytes), sections, TIniReading::Exact)) return std::nullopt;
    return IniTextBytes(sections);
}

}  // namespace dizevar
