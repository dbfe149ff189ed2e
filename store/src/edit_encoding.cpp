#include "edit_encoding.h"

#include "narrow_codecs.h"
#include "utf8_writer.h"

namespace dizevar::detail {

namespace {

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The Windows-1252 byte of `c`, or -1. Bytes 0x80 to 0x9F stand for the
// characters of the load's table (its five undefined bytes for the C1
// controls of the same number); every other byte for itself.
int Windows1252Byte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (unsigned char b = 0x80; b < 0xA0; ++b) {
        char16_t decoded;
        DecodeCp1252(&b, 1, &decoded);
        if (decoded == c) return b;
    }
    return -1;
}

}  // namespace

TFileEncoding EncodingOf(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return TFileEncoding::Utf8Marked;
    if (bytes.starts_with("\xFF\xFE")) return TFileEncoding::Utf16LE;
    if (bytes.starts_with("\xFE\xFF")) return TFileEncoding::Utf16BE;
    return IsUtf8(bytes) ? TFileEncoding::Utf8 : TFileEncoding::Windows1252;
}

size_t MarkSize(TFileEncoding encoding) {
    switch (encoding) {
    case TFileEncoding::Utf8Marked: return 3;
    case TFileEncoding::Utf16LE:
    case TFileEncoding::Utf16BE: return 2;
    default: return 0;
    }
}

bool IsUtf8(std::string_view bytes) {
    return DecodeUtf8<false>(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr) >= 0;
}

bool IsAscii(std::string_view bytes) {
    for (char b : bytes)
        if (static_cast<unsigned char>(b) >= 0x80) return false;
    return true;
}

std::optional<char16_t> Unwritable(std::u16string_view text, TFileEncoding encoding) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        switch (encoding) {
        case TFileEncoding::Utf16LE:
        case TFileEncoding::Utf16BE: break;
        case TFileEncoding::Windows1252:
            if (Windows1252Byte(c) < 0) return c;
            break;
        case TFileEncoding::Utf8Marked:
        case TFileEncoding::Utf8:
            if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
                ++i;
            else if (IsSurrogate(c))
                return c;
            break;
        }
    }
    return std::nullopt;
}

std::string EncodeNarrow(std::u16string_view text, TFileEncoding encoding) {
    std::string out;
    if (encoding == TFileEncoding::Windows1252) {
        out.reserve(text.size());
        for (char16_t c : text) out.push_back(static_cast<char>(Windows1252Byte(c)));
        return out;
    }
    out.resize(3 * text.size());
    out.resize(static_cast<size_t>(WriteUtf8(text, out.data()) - out.data()));
    return out;
}

}  // namespace dizevar::detail
