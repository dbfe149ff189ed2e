// Byte-to-code-unit loops shared by the decoders. Each writes its output
// from the front and reads its input ahead of what it writes, so the output
// may overlap the input as long as the input starts at least as far into
// the buffer (in bytes) as its own length: out == buffer, in == buffer + n.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dizevar::detail {

// Widens the leading ASCII bytes of in[0, n) and returns how many there were.
inline size_t WidenAsciiPrefix(const unsigned char* in, size_t n, char16_t* out) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        if (_mm_movemask_epi8(v) != 0) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(v, zero));
    }
#else
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, in + i, 8);
        if ((w & 0x8080808080808080ull) != 0) break;
        for (int k = 0; k < 8; ++k) out[i + static_cast<size_t>(k)] = static_cast<char16_t>((w >> (8 * k)) & 0xFF);
    }
#endif
    for (; i < n && in[i] < 0x80; ++i) out[i] = in[i];
    return i;
}

// Strict UTF-8 (no overlong forms, no encoded surrogates, nothing above
// U+10FFFF, no cut-off sequence). With kWrite the units go to `out`, which
// must hold n units. Returns the number of units, or -1 at the first
// ill-formed byte (with kWrite, `out` then holds a partial result).
template <bool kWrite>
ptrdiff_t DecodeUtf8(const unsigned char* in, size_t n, char16_t* out) {
    size_t o = 0;
    size_t i = 0;
    while (i < n) {
        // Runs of ASCII, the common case of INI text, go in blocks.
        if (in[i] < 0x80) {
            if constexpr (kWrite) {
                size_t k = WidenAsciiPrefix(in + i, n - i, out + o);
                i += k;
                o += k;
            } else {
                while (i < n && in[i] < 0x80) ++i, ++o;
            }
            continue;
        }
        const unsigned char b = in[i];
        uint32_t cp;
        size_t len;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2; cp = b & 0x1Fu;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3; cp = b & 0x0Fu;
            if (b == 0xE0) lo = 0xA0;        // no overlong forms
            if (b == 0xED) hi = 0x9F;        // no encoded surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4; cp = b & 0x07u;
            if (b == 0xF0) lo = 0x90;        // no overlong forms
            if (b == 0xF4) hi = 0x8F;        // nothing above U+10FFFF
        } else {
            return -1;
        }
        if (n - i < len) return -1;
        for (size_t k = 1; k < len; ++k) {
            const unsigned char c = in[i + k];
            if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return -1;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        i += len;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            if constexpr (kWrite) {
                out[o] = static_cast<char16_t>(0xD800 + (cp >> 10));
                out[o + 1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
            }
            o += 2;
        } else {
            if constexpr (kWrite) out[o] = static_cast<char16_t>(cp);
            o += 1;
        }
    }
    return static_cast<ptrdiff_t>(o);
}

// Windows-1252, where the five bytes it leaves undefined map to the C1
// controls of the same number, so no byte is lost.
inline void DecodeCp1252(const unsigned char* in, size_t n, char16_t* out) {
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    for (size_t i = 0; i < n; ++i) {
        const unsigned char b = in[i];
        out[i] = (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : static_cast<char16_t>(b);
    }
}

}  // namespace dizevar::detail
