// ASCII, the common case of INI text: the checks and copies that run a
// block at a time. ASCII reads and writes the same in every encoding the
// store knows but UTF-16, so these are the fast paths of the codecs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dizevar::detail {

// How many of the leading bytes of in[0, n) are below 0x80.
inline size_t AsciiPrefix(const unsigned char* in, size_t n) {
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        uint64_t w[4];
        std::memcpy(w, in + i, 32);
        if (((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ull) != 0) break;
    }
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, in + i, 8);
        if ((w & 0x8080808080808080ull) != 0) break;
    }
    while (i < n && in[i] < 0x80) ++i;
    return i;
}

// Whether every byte of `bytes` is below 0x80.
inline bool IsAscii(std::string_view bytes) {
    return AsciiPrefix(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == bytes.size();
}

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

// Writes the leading ASCII units of p[0, n) one byte each at `out` and
// returns how many there were.
inline size_t NarrowAsciiPrefix(const char16_t* p, size_t n, char* out) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero)) != 0xFFFF) break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(v, v));
    }
    // Four more at once: names are mostly shorter than eight units.
    if (i + 4 <= n) {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i));
        if ((_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero)) & 0xFF) == 0xFF) {
            const int packed = _mm_cvtsi128_si32(_mm_packus_epi16(v, v));
            std::memcpy(out + i, &packed, 4);
            i += 4;
        }
    }
#endif
    for (; i < n && p[i] < 0x80; ++i) out[i] = static_cast<char>(p[i]);
    return i;
}

// Widens the leading ASCII bytes of in[0, n) to code units at `out` and
// returns how many there were. It reads its input ahead of what it writes,
// so `out` may overlap `in` as long as `in` starts at least n bytes into
// the buffer that `out` begins.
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
    // Eight more at once: values are often shorter than sixteen bytes.
    if (i + 8 <= n) {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i));
        if (_mm_movemask_epi8(v) == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(v, zero));
            i += 8;
        }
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

}  // namespace dizevar::detail
