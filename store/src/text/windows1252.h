// Windows-1252, the 8-bit encoding of unmarked files that are not UTF-8.
// The five bytes it leaves undefined (81, 8D, 8F, 90, 9D) stand for the C1
// controls of the same number, so every byte decodes and every decoded text
// encodes back to the same bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace dizevar::detail {

// The characters of the bytes 80 to 9F; every other byte is the character
// of its own number.
inline constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Decodes in[0, n) into n code units at `out`. It may decode in place:
// `out` may overlap `in` as long as `in` starts at least n bytes into the
// buffer that `out` begins.
inline void DecodeWindows1252(const unsigned char* in, size_t n, char16_t* out) {
    for (size_t i = 0; i < n; ++i) {
        const unsigned char b = in[i];
        out[i] = (b >= 0x80 && b < 0xA0) ? kWindows1252High[b - 0x80] : static_cast<char16_t>(b);
    }
}

// The byte of `c`, or -1 when Windows-1252 has none for it.
constexpr int Windows1252Byte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int k = 0; k < 32; ++k)
        if (kWindows1252High[k] == c) return 0x80 + k;
    return -1;
}

// Writes `text` one byte per unit at `out`; returns the end, or nullptr at
// the first character that Windows-1252 cannot represent.
inline char* WriteWindows1252(std::u16string_view text, char* out) {
    for (char16_t c : text) {
        const int b = Windows1252Byte(c);
        if (b < 0) return nullptr;
        *out++ = static_cast<char>(b);
    }
    return out;
}

}  // namespace dizevar::detail
