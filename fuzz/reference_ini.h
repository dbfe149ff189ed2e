// The INI file format written the obvious way, byte by byte and line by line,
// with no care for speed: what a file decodes to, how its text splits into
// lines, which sections the lines make, and which bytes a save writes. The
// fuzz targets hold the store's own reading and writing against it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dizevar/zem_dizevar.h"

namespace ref {

using dizevar::TIdentPair;
using dizevar::TSection;

// Appends the UTF-16 form of code point `cp`.
inline void PushCodePoint(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// Strict UTF-8: false on any overlong form, encoded surrogate, code point
// above U+10FFFF, stray continuation byte or cut-off sequence.
inline bool DecodeUtf8(std::string_view bytes, std::u16string& out) {
    out.clear();
    size_t i = 0;
    while (i < bytes.size()) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        size_t len;
        char32_t cp;
        if (c < 0x80) {
            len = 1;
            cp = c;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07u;
        } else
            return false;
        if (bytes.size() - i < len) return false;
        for (size_t k = 1; k < len; ++k) {
            unsigned char t = static_cast<unsigned char>(bytes[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3Fu);
        }
        if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return false;
        if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return false;
        PushCodePoint(out, cp);
        i += len;
    }
    return true;
}

// Windows-1252, with its five undefined bytes kept as the C1 controls.
inline char16_t Cp1252(unsigned char b) {
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    return (b >= 0x80 && b < 0xA0) ? high[b - 0x80] : char16_t(b);
}

// The text of a file's bytes: chosen by the mark, cut at the first NUL.
inline std::u16string Decode(std::string_view bytes) {
    auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    std::u16string text;
    if (starts("\xEF\xBB\xBF")) {
        if (!DecodeUtf8(bytes.substr(3), text)) text.clear();
    } else if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
        bool big = bytes[0] == '\xFE';
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            unsigned a = static_cast<unsigned char>(bytes[i]);
            unsigned b = static_cast<unsigned char>(bytes[i + 1]);
            text.push_back(static_cast<char16_t>(big ? (a << 8 | b) : (b << 8 | a)));
        }
    } else if (!DecodeUtf8(bytes, text)) {
        text.clear();
        for (char c : bytes) text.push_back(Cp1252(static_cast<unsigned char>(c)));
    }
    size_t nul = text.find(u'\0');
    if (nul != std::u16string::npos) text.resize(nul);
    return text;
}

// The lines of a text: a line ends at CR LF, CR or LF; the text's last line
// needs no break.
inline std::vector<std::u16string> Lines(std::u16string_view text) {
    std::vector<std::u16string> lines;
    std::u16string line;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.push_back(line);
            line.clear();
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The sections that a load makes of these lines.
inline std::vector<TSection> Parse(const std::vector<std::u16string>& lines) {
    std::vector<TSection> sections;
    for (const std::u16string& line : lines) {
        if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
            sections.push_back({line.substr(1, line.size() - 2), {}});
        } else if (!line.empty() && !sections.empty()) {
            size_t eq = line.find(u'=');
            if (eq == std::u16string::npos)
                sections.back().idents.push_back({u"", line});
            else
                sections.back().idents.push_back({line.substr(0, eq), line.substr(eq + 1)});
        }
    }
    return sections;
}

// The sections that a load in the common reading makes of these lines: each
// line without the spaces and tabs around it; nothing left is blank, ";" or
// "#" first a comment, "[...]" a header (its name trimmed), anything else an
// entry split at its first "=" into a trimmed ident and value (a line
// without "=" is all ident). Entries before the first header make a first
// section with the empty name (and then `firstHasNoHeader`, if given, is set).
inline std::vector<TSection> ParseCommon(const std::vector<std::u16string>& lines, bool* firstHasNoHeader = nullptr) {
    auto trim = [](std::u16string_view t) {
        while (!t.empty() && (t.front() == u' ' || t.front() == u'\t')) t.remove_prefix(1);
        while (!t.empty() && (t.back() == u' ' || t.back() == u'\t')) t.remove_suffix(1);
        return std::u16string(t);
    };
    std::vector<TSection> sections;
    bool started = false;
    for (const std::u16string& raw : lines) {
        const std::u16string line = trim(raw);
        if (line.empty() || line.front() == u';' || line.front() == u'#') continue;
        if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
            sections.push_back({trim(std::u16string_view(line).substr(1, line.size() - 2)), {}});
            started = true;
            continue;
        }
        if (!started) {
            sections.push_back({u"", {}});
            started = true;
            if (firstHasNoHeader) *firstHasNoHeader = true;
        }
        const size_t eq = line.find(u'=');
        if (eq == std::u16string::npos)
            sections.back().idents.push_back({line, u""});
        else
            sections.back().idents.push_back(
                {trim(std::u16string_view(line).substr(0, eq)), trim(std::u16string_view(line).substr(eq + 1))});
    }
    return sections;
}

// The text a save writes: header, entries, an empty line; CR LF after each.
inline std::u16string SaveText(const std::vector<TSection>& sections) {
    std::u16string text;
    for (const TSection& s : sections) {
        text += u"[" + s.name + u"]\r\n";
        for (const TIdentPair& e : s.idents) text += e[0] + u"=" + e[1] + u"\r\n";
        text += u"\r\n";
    }
    return text;
}

// The bytes of a saved text: ASCII as it is, anything else UTF-8 after
// EF BB BF, with U+FFFD for a lone surrogate.
inline std::string Encode(std::u16string_view text) {
    bool ascii = true;
    for (char16_t c : text) ascii = ascii && c < 0x80;
    std::string out;
    if (ascii) {
        for (char16_t c : text) out.push_back(static_cast<char>(c));
        return out;
    }
    out = "\xEF\xBB\xBF";
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// Whether a save of `sections` reads back as the same sections: no NUL,
// which ends a file's text, and the saved lines parse back to them.
inline bool Keeps(const std::vector<TSection>& sections) {
    const std::u16string text = SaveText(sections);
    return text.find(u'\0') == std::u16string::npos && Parse(Lines(text)) == sections;
}

// The sections of a file's bytes, all steps at once, in the exact reading
// or the common one.
inline std::vector<TSection> Load(std::string_view bytes, bool common = false) {
    const std::vector<std::u16string> lines = Lines(Decode(bytes));
    return common ? ParseCommon(lines) : Parse(lines);
}

}  // namespace ref
