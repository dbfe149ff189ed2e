// LoadINI and SaveINI, and the same for bytes in memory. The rules of the
// format are in format/line_rules.h.
#include <string>

#include "dizevar/text_reader.h"
#include "dizevar/zem_dizevar.h"
#include "file/load_sections.h"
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
// to `sections`, with positions counted from `base` units before the text;
// what ScanIniLines reports.
template <class Unit>
detail::TScan AddLines(std::basic_string_view<Unit> text, size_t base, detail::TSectionTable& sections) {
    bool inSection = false;
    return detail::ScanIniLines(text, [&](size_t b, size_t e, size_t eq) {
        const std::basic_string_view<Unit> line(text.data() + b, e - b);
        switch (detail::KindOfLine(line)) {
        case detail::TLineKind::Header: {
            const size_t name = base + static_cast<size_t>(detail::HeaderName(line).data() - text.data());
            sections.AddLoadedSection(name, name + detail::HeaderName(line).size());
            inSection = true;
            break;
        }
        case detail::TLineKind::Blank: break;
        case detail::TLineKind::Entry:
            // Lines before the first header belong to no section.
            if (inSection) {
                const detail::TEntrySplit split =
                    detail::SplitEntryAt(eq == std::basic_string_view<Unit>::npos ? eq : eq - b);
                sections.AddLoadedEntry(base + b, base + b + split.identEnd, base + b + split.valueBegin, base + e);
            }
            break;
        }
    });
}

// Fills `sections` from a file's bytes; false when they hold no line.
bool LoadSections(detail::TRawText raw, detail::TSectionTable& sections) {
    detail::TScan scan = detail::TScan::NotAscii;
    if (!raw.UnmarkedBytes().empty()) scan = AddLines(raw.UnmarkedBytes(), 0, sections);
    detail::TDecodedText text = detail::Decode(std::move(raw));
    if (scan == detail::TScan::NotAscii) {
        sections.Clear();
        // Positions count from the buffer's start, where the text may not begin.
        scan = AddLines(text.View(), text.begin, sections);
    }
    if (scan == detail::TScan::NoLines) return false;
    sections.FinishLoad(std::move(text));
    return true;
}

}  // namespace

// The sections refer to the decoded text where it lies; nothing is copied
// line by line. An unmarked file whose lines are ASCII is split before it is
// decoded, over its bytes. The store changes only once the whole file has
// been read.
void TZemDIZEvar::LoadINI(std::u16string_view DIZEvarPath) {
    if (DIZEvarPath.empty()) return;
    detail::TSectionTable sections;
    if (!LoadSections(detail::ReadRawFile(PathFromText(DIZEvarPath)), sections)) return;  // the store stays as it was
    *fSections = std::move(sections);
    fFilePath.assign(DIZEvarPath);
}

void TZemDIZEvar::SaveINI(std::u16string_view DIZEvarPath) {
    const std::u16string& target = DIZEvarPath.empty() ? fFilePath : std::u16string(DIZEvarPath);
    const detail::TSavedBytes bytes = detail::IniTextBytes(*fSections);
    platform::ReplaceFile(PathFromText(target), bytes.View());
}

bool detail::LoadSectionsFromBytes(std::string_view bytes, TSectionTable& sections) {
    return LoadSections(RawBytes(bytes), sections);
}

std::optional<detail::TSavedBytes> detail::SavedLayoutOf(std::string_view bytes) {
    TSectionTable sections;
    if (!LoadSections(RawBytes(bytes), sections)) return std::nullopt;
    return IniTextBytes(sections);
}

}  // namespace dizevar
