// UTF-16 in either byte order. The store's texts are UTF-16 code units
// already, so a UTF-16 file's bytes are its text once their order is right.
#pragma once

#include <cstddef>
#include <string_view>

namespace dizevar::detail {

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

}  // namespace dizevar::detail
