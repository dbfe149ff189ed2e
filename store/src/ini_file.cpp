// LoadINI and SaveINI: the INI text format.
//
// A line is a section header ("[" first, "]" last, at least two characters),
// a blank line (no characters), or an entry: the ident before the first "=",
// the value after it; a line without "=" is an entry with an empty ident and
// the whole line as its value. Lines before the first header are ignored.
// Nothing is trimmed and there is no comment syntax.
#include <string>

#include "dizevar/text_reader.h"
#include "dizevar/text_writer.h"
#include "dizevar/zem_dizevar.h"

namespace dizevar {

namespace {

bool IsSection(std::u16string_view line) {
    return line.size() >= 2 && line.front() == u'[' && line.back() == u']';
}

// The lines of the store's text: "[name]", "ident=value" per entry, an empty
// line after each section; every line ends in CR LF.
std::u16string IniText(const std::vector<TSection>& sections) {
    size_t total = 0;
    for (const TSection& s : sections) {
        total += s.name.size() + 6;
        for (const TIdentPair& e : s.idents) total += e[0].size() + e[1].size() + 3;
    }
    std::u16string text;
    text.reserve(total);
    for (const TSection& s : sections) {
        text += u'[';
        text += s.name;
        text += u"]\r\n";
        for (const TIdentPair& e : s.idents) {
            text += e[0];
            text += u'=';
            text += e[1];
            text += u"\r\n";
        }
        text += u"\r\n";
    }
    return text;
}

}  // namespace

void TZemDIZEvar::LoadINI(std::u16string_view DIZEvarPath) {
    if (DIZEvarPath.empty()) return;
    const std::u16string text = ReadTextFile(PathFromText(DIZEvarPath));
    if (text.empty()) return;  // no lines: the store stays as it was

    std::vector<TSection> sections;
    ForEachLine(text, [&](std::u16string_view line) {
        if (IsSection(line)) {
            sections.push_back(TSection{std::u16string(line.substr(1, line.size() - 2)), {}});
        } else if (!line.empty() && !sections.empty()) {
            size_t eq = line.find(u'=');
            if (eq == std::u16string_view::npos)
                sections.back().idents.push_back(TIdentPair{std::u16string(), std::u16string(line)});
            else
                sections.back().idents.push_back(
                    TIdentPair{std::u16string(line.substr(0, eq)), std::u16string(line.substr(eq + 1))});
        }
    });
    fSections = std::move(sections);
    fFilePath.assign(DIZEvarPath);
}

void TZemDIZEvar::SaveINI(std::u16string_view DIZEvarPath) {
    const std::u16string& target = DIZEvarPath.empty() ? fFilePath : std::u16string(DIZEvarPath);
    WriteTextFile(PathFromText(target), IniText(fSections));
}

}  // namespace dizevar
