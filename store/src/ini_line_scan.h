// The line scan of a load: splits a text into lines and finds the first
// "=" of each line in the same pass.
#pragma once

#include <bit>
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dizevar::detail {

// Calls onLine(begin, end, eq) for each line of text, where eq points at
// the line's first "=" or is null. A line ends at CR LF, CR or LF; a break
// at the very end opens no further line; the first NUL ends the text.
// Returns whether the text held any line.
template <class OnLine>
bool ScanIniLines(std::u16string_view text, OnLine&& onLine) {
    const char16_t* p = text.data();
    const char16_t* const end = p + text.size();
    if (p == end || *p == u'\0') return false;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i lf = _mm_set1_epi16(u'\n');
    const __m128i nul = _mm_setzero_si128();
    const __m128i equals = _mm_set1_epi16(u'=');
#endif
    for (;;) {
        const char16_t* q = p;
        const char16_t* eq = nullptr;
#if defined(__SSE2__)
        // Eight units at a time: a mask of breaks, and of "=" until one is found.
        while (end - q >= 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
            const __m128i brk =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf)), _mm_cmpeq_epi16(v, nul));
            const unsigned brkMask = static_cast<unsigned>(_mm_movemask_epi8(brk));
            if (!eq) {
                const unsigned eqMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, equals)));
                if (eqMask != 0 && (brkMask == 0 || std::countr_zero(eqMask) < std::countr_zero(brkMask)))
                    eq = q + std::countr_zero(eqMask) / 2;
            }
            if (brkMask != 0) {
                q += std::countr_zero(brkMask) / 2;
                goto found;
            }
            q += 8;
        }
#endif
        while (q != end && *q != u'\r' && *q != u'\n' && *q != u'\0') {
            if (!eq && *q == u'=') eq = q;
            ++q;
        }
#if defined(__SSE2__)
    found:
#endif
        onLine(p, q, eq);
        if (q == end || *q == u'\0') return true;
        if (*q == u'\r' && q + 1 != end && q[1] == u'\n') ++q;
        p = q + 1;
        if (p == end || *p == u'\0') return true;
    }
}

}  // namespace dizevar::detail
