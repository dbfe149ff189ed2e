/*
 * Maps byte-order marks to encodings and back. It detects a file's encoding from its mark or, for
 * unmarked bytes, from whether they are well-formed UTF-8, and turns text into bytes. Encoding
 * follows one path: MaxEncodedBytes sizes the string for the worst case, PutMark writes the mark
 * when asked, and EncodeInto writes the units after it. The string is then cut to the end that
 * EncodeInto returns, and a null end means a character could not be written.
 */
#include "text/text_encoding.h"

#include "text/ascii.h"

namespace dizevar::detail {

// Each test checks n first, so input shorter than a mark gives None without reading past its end.
TByteOrderMark MarkOf(const unsigned char* p, size_t n) {
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return TByteOrderMark::Utf8;
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) return TByteOrderMark::Utf16Le;
    if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) return TByteOrderMark::Utf16Be;
    return TByteOrderMark::None;
}

TByteOrderMark MarkOf(std::string_view bytes) {
    return MarkOf(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string_view MarkBytes(TByteOrderMark mark) {
    switch (mark) {
    case TByteOrderMark::None: return {};
    case TByteOrderMark::Utf8: return "\xEF\xBB\xBF";
    case TByteOrderMark::Utf16Le: return "\xFF\xFE";
    case TByteOrderMark::Utf16Be: return "\xFE\xFF";
    }
    return {};
}

TByteOrderMark MarkOf(TTextEncoding encoding) {
    switch (encoding) {
    case TTextEncoding::Utf8Bom: return TByteOrderMark::Utf8;
    case TTextEncoding::Utf16Le: return TByteOrderMark::Utf16Le;
    case TTextEncoding::Utf16Be: return TByteOrderMark::Utf16Be;
    case TTextEncoding::Utf8:
    case TTextEncoding::Windows1252: break;
    }
    return TByteOrderMark::None;
}

TTextEncoding UnmarkedEncoding(std::string_view bytes) {
    return IsUtf8(bytes) ? TTextEncoding::Utf8 : TTextEncoding::Windows1252;
}

TTextEncoding DetectEncoding(std::string_view bytes) {
    switch (MarkOf(bytes)) {
    case TByteOrderMark::Utf8: return TTextEncoding::Utf8Bom;
    case TByteOrderMark::Utf16Le: return TTextEncoding::Utf16Le;
    case TByteOrderMark::Utf16Be: return TTextEncoding::Utf16Be;
    case TByteOrderMark::None: break;
    }
    return UnmarkedEncoding(bytes);
}

// For example, text holding é is not ASCII, so it gets Utf8Bom and its file starts with EF BB BF.
TTextEncoding SaveEncoding(bool textIsAscii) { return textIsAscii ? TTextEncoding::Utf8 : TTextEncoding::Utf8Bom; }

TTextEncoding SaveEncoding(std::u16string_view text) { return SaveEncoding(IsAscii(text)); }

size_t MarkSize(TTextEncoding encoding) { return MarkBytes(MarkOf(encoding)).size(); }

size_t FindUnwritable(std::u16string_view text, TTextEncoding encoding) {
    switch (encoding) {
    case TTextEncoding::Utf16Le:
    case TTextEncoding::Utf16Be: return std::u16string_view::npos;
    case TTextEncoding::Utf8:
    case TTextEncoding::Utf8Bom: return FindLoneSurrogate(text);
    case TTextEncoding::Windows1252: break;
    }
    // For Windows-1252, a negative byte from Windows1252Byte marks a unit it cannot write, and the
    // first such index is the answer.
    for (size_t i = 0; i < text.size(); ++i)
        if (Windows1252Byte(text[i]) < 0) return i;
    return std::u16string_view::npos;
}

size_t MaxEncodedBytes(TTextEncoding encoding, size_t units, bool ascii) {
    const size_t mark = MarkSize(encoding);
    // Example: 10 ASCII units as Utf8Bom take 3 + 10 = 13 bytes, and the same units as Utf16Le
    // take 2 + 20 = 22.
    switch (encoding) {
    case TTextEncoding::Utf8:
    case TTextEncoding::Utf8Bom: return mark + (ascii ? units : MaxUtf8Bytes(units));
    case TTextEncoding::Utf16Le:
    case TTextEncoding::Utf16Be: return mark + 2 * units;
    case TTextEncoding::Windows1252: break;
    }
    return mark + units;
}

char* PutMark(TTextEncoding encoding, char* out) {
    const std::string_view mark = MarkBytes(MarkOf(encoding));
    for (char c : mark) *out++ = c;
    return out;
}

namespace {

std::optional<std::string> EncodeMarked(std::u16string_view text, TTextEncoding encoding, bool withMark) {
    // The size counts the mark even when withMark is false, so the string always has room, and
    // resize then cuts it to what was written.
    std::string out(MaxEncodedBytes(encoding, text.size()), '\0');
    char* end = EncodeInto(encoding, text, withMark ? PutMark(encoding, out.data()) : out.data());
    if (!end) return std::nullopt;
    out.resize(static_cast<size_t>(end - out.data()));
    return out;
}

}  // namespace

std::optional<std::string> Encode(std::u16string_view text, TTextEncoding encoding) {
    return EncodeMarked(text, encoding, true);
}

std::optional<std::string> EncodeWithoutMark(std::u16string_view text, TTextEncoding encoding) {
    return EncodeMarked(text, encoding, false);
}

// SaveEncoding only picks Utf8 or Utf8Bom, so the dereferenced result comes from WriteUtf8.
std::string EncodeText(std::u16string_view text) { return *Encode(text, SaveEncoding(text)); }

}  // namespace dizevar::detail
