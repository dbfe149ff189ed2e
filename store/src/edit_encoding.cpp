/*
 * Finds the first UTF-16 code unit that a file encoding cannot write and encodes text into an
 * 8-bit encoding. Unwritable checks each unit against the chosen encoding. EncodeNarrow sizes its
 * buffer with MaxEncodedBytes before EncodeInto fills it.
 */
#include "edit_encoding.h"

#include "utf16.h"

namespace dizevar::detail {

namespace {

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::optional<char16_t> Unwritable(std::u16string_view text, TTextEncoding encoding) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        switch (encoding) {
        case TTextEncoding::Utf16Le:
        case TTextEncoding::Utf16Be: break;
        case TTextEncoding::Windows1252:
            if (Windows1252Byte(c) < 0) return c;
            break;
        case TTextEncoding::Utf8Bom:
        case TTextEncoding::Utf8:
            // A high surrogate followed by a low one is a whole pair that UTF-8 can write, so both
            // units are passed over. For example, D83D DE00 skips past DE00, while a lone DC00 is
            // returned.
            if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
                ++i;
            else if (IsSurrogate(c))
                return c;
            break;
        }
    }
    return std::nullopt;
}

std::string EncodeNarrow(std::u16string_view text, TTextEncoding encoding) {
    std::string out(MaxEncodedBytes(encoding, text.size()), '\0');
    char* end = EncodeInto(encoding, text, out.data());
    // EncodeInto gives the end of what it wrote; a null end leaves the string empty.
    out.resize(end ? static_cast<size_t>(end - out.data()) : 0);
    return out;
}

}  // namespace dizevar::detail
