// Writing UTF-16 texts as bytes into a buffer that is already large enough.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dizevar::detail {

// Whether every code unit of `text` is below 0x80.
inline bool IsAscii(std::u16string_view text) {
    const char16_t* p = text.data();
    size_t n = text.size();
    uint64_t any = 0;
    for (; n >= 4; p += 4, n -= 4) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        any |= w;
    }
    for (; n > 0; ++p, --n) any |= *p;
    return (any & 0xFF80FF80FF80FF80ull) == 0;
}

// Writes the ASCII `text` one byte per unit at `out`; returns the end.
inline char* NarrowAscii(std::u16string_view text, char* out) {
    const char16_t* p = text.data();
    size_t n = text.size();
#if defined(__SSE2__)
    for (; n >= 16; p += 16, n -= 16, out += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(a, b));
    }
#endif
    for (; n > 0; ++p, --n) *out++ = static_cast<char>(*p);
    return out;
}

// Writes `text` as UTF-8 at `out`, which has room for three bytes per unit;
// a lone surrogate, which UTF-8 cannot carry, becomes U+FFFD. Returns the end.
inline char* WriteUtf8(std::u16string_view text, char* out) {
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = text[i];
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *out++ = static_cast<char>(0xE0 | (c >> 12));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            *out++ = static_cast<char>(0xF0 | (c >> 18));
            *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace dizevar::detail
