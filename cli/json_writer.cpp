#include "json_writer.h"

#include "dizevar/utf.h"

namespace dizevar::cli {

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void AppendEscape(std::string& out, char16_t c) {
    static const char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
}

}  // namespace

// Runs of characters that need no escape go to AppendUtf8 in one piece.
void AppendJsonString(std::string& out, std::u16string_view text) {
    out += '"';
    size_t plainFrom = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0x20 && c != u'"' && c != u'\\' && c != 0x7F && !IsHighSurrogate(c) &&
            !IsLowSurrogate(c))
            continue;
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            ++i;  // a pair is one character, written as UTF-8
            continue;
        }
        AppendUtf8(out, text.substr(plainFrom, i - plainFrom));
        if (c == u'"' || c == u'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else {
            AppendEscape(out, c);
        }
        plainFrom = i + 1;
    }
    AppendUtf8(out, text.substr(plainFrom));
    out += '"';
}

void AppendJsonEntry(std::string& out, const TIdentPair& entry) {
    out += '[';
    AppendJsonString(out, entry[0]);
    out += ", ";
    AppendJsonString(out, entry[1]);
    out += ']';
}

}  // namespace dizevar::cli
