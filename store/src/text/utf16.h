// UTF-16 in either byte order. The store's texts are UTF-16 code units
// already, so a UTF-16 file's bytes are its text once their order is right.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dizevar::detail {

// The halves of a pair that stands for a character above U+FFFF.
constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The first lone surrogate of `text` (a half without its other half), or npos.
inline size_t FindLoneSurrogate(std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
            ++i;
        else if (IsSurrogate(text[i]))
            return i;
    }
    return std::u16string_view::npos;
}

// Swaps the two bytes of each of the n units at `units`, in place: the
// code units of big-endian bytes read as little-endian, or back.
inline void SwapUnitBytes(char16_t* units, size_t n) {
    for (size_t i = 0; i < n; ++i) units[i] = static_cast<char16_t>((units[i] >> 8) | (units[i] << 8));
}

// Reads the n / 2 code units of in[0, n) in the byte order given (an odd
// last byte is no unit) into `out`; returns how many.
inline size_t ReadUtf16(const unsigned char* in, size_t n, bool bigEndian, char16_t* out) {
    const size_t units = n / 2;
    for (size_t i = 0; i < units; ++i) {
        const unsigned char first = in[2 * i], second = in[2 * i + 1];
        out[i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    return units;
}

// Writes `text` as two bytes per unit in the byte order given; returns the end.
inline char* WriteUtf16(std::u16string_view text, bool bigEndian, char* out) {
    for (char16_t c : text) {
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        *out++ = bigEndian ? high : low;
        *out++ = bigEndian ? low : high;
    }
    return out;
}

// The code units of UTF-16 bytes in the byte order given (an odd last byte is no unit).
inline std::u16string Utf16Units(std::string_view bytes, bool bigEndian) {
    std::u16string units(bytes.size() / 2, u'\0');
    ReadUtf16(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), bigEndian, units.data());
    return units;
}

// Appends `text` to `out` as two bytes per unit in the byte order given.
inline void AppendUtf16(std::string& out, std::u16string_view text, bool bigEndian) {
    const size_t used = out.size();
    out.resize(used + 2 * text.size());
    WriteUtf16(text, bigEndian, out.data() + used);
}

}  // namespace dizevar::detail
