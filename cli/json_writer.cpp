#include "json_writer.h"

#include <algorithm>

namespace dizevar::cli {

namespace {

// Bytes taken at a time, so that the room asked of the output stays small
// however long a text is.
constexpr size_t kChunk = 1 << 16;
// The most bytes one code unit or byte can become: \uXXXX.
constexpr size_t kMaxBytesPerUnit = 6;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

char* PutEscape(char* p, char16_t c) {
    static const char kHex[] = "0123456789abcdef";
    *p++ = '\\';
    *p++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4) *p++ = kHex[(c >> shift) & 0xF];
    return p;
}

// Puts the code units from `s` to `end` at `p`, escaped and in UTF-8; a
// lone surrogate, which UTF-8 cannot carry, as its escape.
char* PutJsonText(char* p, const char16_t* s, const char16_t* end) {
    while (s != end) {
        const char16_t c = *s++;
        if (c < 0x80) {
            if (c >= 0x20 && c != 0x7F && c != u'"' && c != u'\\') {
                *p++ = static_cast<char>(c);
            } else if (c == u'"' || c == u'\\') {
                *p++ = '\\';
                *p++ = static_cast<char>(c);
            } else {
                p = PutEscape(p, c);
            }
        } else if (c < 0x800) {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (IsHighSurrogate(c) && s != end && IsLowSurrogate(*s)) {
            const char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(*s++) - 0xDC00);
            *p++ = static_cast<char>(0xF0 | (cp >> 18));
            *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            p = PutEscape(p, c);  // lone: UTF-8 cannot carry it
        } else {
            *p++ = static_cast<char>(0xE0 | (c >> 12));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return p;
}

// Puts the UTF-8 bytes from `s` to `end` at `p`, escaped. Bytes of
// characters beyond ASCII pass as they are, so a text may be cut anywhere.
char* PutJsonText(char* p, const char* s, const char* end) {
    while (s != end) {
        const unsigned char c = static_cast<unsigned char>(*s++);
        if (c == '"' || c == '\\') {
            *p++ = '\\';
            *p++ = static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            p = PutEscape(p, c);
        } else {
            *p++ = static_cast<char>(c);
        }
    }
    return p;
}

}  // namespace

void WriteJsonString(TOutput& out, std::string_view text) {
    const char* s = text.data();
    const char* const end = s + text.size();
    char* p = out.Room(1);
    *p++ = '"';
    out.Commit(p);
    do {
        const char* stop = s + std::min<size_t>(static_cast<size_t>(end - s), kChunk);
        p = out.Room(kMaxBytesPerUnit * static_cast<size_t>(stop - s) + 1);
        p = PutJsonText(p, s, stop);
        s = stop;
        if (s == end) *p++ = '"';
        out.Commit(p);
    } while (s != end);
}

std::string JsonQuoted(std::u16string_view text) {
    std::string quoted(kMaxBytesPerUnit * text.size() + 2, '\0');
    char* p = quoted.data();
    *p++ = '"';
    p = PutJsonText(p, text.data(), text.data() + text.size());
    *p++ = '"';
    quoted.resize(static_cast<size_t>(p - quoted.data()));
    return quoted;
}

std::string JsonQuoted(std::string_view text) {
    std::string quoted(kMaxBytesPerUnit * text.size() + 2, '\0');
    char* p = quoted.data();
    *p++ = '"';
    p = PutJsonText(p, text.data(), text.data() + text.size());
    *p++ = '"';
    quoted.resize(static_cast<size_t>(p - quoted.data()));
    return quoted;
}

// An entry of ordinary size goes out in one piece; most entries are small,
// and this is where dump spends its time.
void WriteJsonEntry(TOutput& out, std::string_view ident, std::string_view value) {
    const size_t bytes = ident.size() + value.size();
    if (bytes > kChunk) {
        out.Append("[");
        WriteJsonString(out, ident);
        out.Append(", ");
        WriteJsonString(out, value);
        out.Append("]");
        return;
    }
    char* p = out.Room(kMaxBytesPerUnit * bytes + 8);
    *p++ = '[';
    *p++ = '"';
    p = PutJsonText(p, ident.data(), ident.data() + ident.size());
    *p++ = '"';
    *p++ = ',';
    *p++ = ' ';
    *p++ = '"';
    p = PutJsonText(p, value.data(), value.data() + value.size());
    *p++ = '"';
    *p++ = ']';
    out.Commit(p);
}

}  // namespace dizevar::cli
