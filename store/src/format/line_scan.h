// The line scans of the load and the editor, by the rules of
// format/line_rules.h (which the caller then applies to each line).
// ScanIniLines splits a text into lines and finds the first "=" of each line
// in the same pass; it runs over UTF-16 code units, or over bytes. The load
// reads bytes: those of an unmarked file before they are decoded (where
// they are ASCII, byte i is code unit i in every encoding such a file may
// have) or the store's form of a text. Its ScanLineStarts only finds where
// lines begin: the load tells most lines' kind from their first byte.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "format/line_rules.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dizevar::detail {

enum class TScan {
    NoLines,   // the text is empty or begins with NUL
    Lines,     // onLine saw every line
    NotAscii,  // (bytes, kStopAtNonAscii) a byte of 0x80 or more: the scan stopped there
};

// Calls onLine(begin, end, eq) for each line of text, where eq is the index
// of the line's first "=" or npos; positions count from text.data(). A line
// ends at CR LF, CR or LF; a break at the very end opens no further line;
// the first NUL ends the text. Over bytes, the scan stops at the first byte
// of 0x80 or more unless kStopAtNonAscii is false: in UTF-8 and in an 8-bit
// code page such a byte is never a line break nor "=", so the lines of a
// file can be found over its bytes whatever it holds. Without kFindEquals,
// eq is always npos: a caller that only tells lines apart by their kind
// spares the search.
template <class Unit, bool kStopAtNonAscii = sizeof(Unit) == 1, bool kFindEquals = true, class OnLine>
TScan ScanIniLines(std::basic_string_view<Unit> text, OnLine&& onLine);

// The load's scan of bytes, split as ScanIniLines splits them, with what the
// same scan would report: calls onStarts(at, starts) for the lines that are
// not empty (an empty line is blank in every reading), which begin at `at`
// plus the index of each set bit of the 64-bit mask `starts`; in text order,
// positions counted from text.data(). With kStopAtNonAscii the result may
// be NotAscii after some lines were reported.
template <bool kStopAtNonAscii, class OnStarts>
TScan ScanLineStarts(std::string_view text, OnStarts&& onStarts);

// The first byte of [p, end) that ends a line as ScanIniLines ends it (CR,
// LF or NUL), or with kAndEquals also "=", or `end`.
template <bool kAndEquals>
const char* FindLineStop(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), nul = _mm_setzero_si128(),
                  equals = _mm_set1_epi8('=');
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)), _mm_cmpeq_epi8(v, nul));
        if constexpr (kAndEquals) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, equals));
        if (const int mask = _mm_movemask_epi8(hit)) return p + std::countr_zero(static_cast<unsigned>(mask));
    }
#endif
    for (; p != end; ++p)
        if (IsLineBreak(*p) || *p == '\0' || (kAndEquals && *p == '=')) return p;
    return end;
}

// Where the line that runs through p ends, within [p, end).
inline const char* FindLineEnd(const char* p, const char* end) { return FindLineStop<false>(p, end); }
// The first "=" of the line that runs through p, or where it ends.
inline const char* FindEqualsOrLineEnd(const char* p, const char* end) { return FindLineStop<true>(p, end); }

#if defined(__SSE2__)
namespace scan {

// The bits below bit k of a 64-bit mask (all of them from k = 64 on).
constexpr uint64_t BitsBelow(size_t k) { return k >= 64 ? ~uint64_t{0} : (uint64_t{1} << k) - 1; }

// What a 64-byte block holds: a bit per byte for the bytes that end a line
// (CR, LF, NUL) and for the "="; whether it holds a NUL, and a byte of 0x80
// or more, which are rare and so only found when met.
struct TBlockMasks {
    uint64_t stops = 0;
    uint64_t equals = 0;
    bool anyNul = false;
    bool anyHigh = false;
};

inline TBlockMasks BlockMasks(const char* p) {
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), nul = _mm_setzero_si128(),
                  equals = _mm_set1_epi8('=');
    TBlockMasks m;
    __m128i nuls = _mm_setzero_si128(), high = _mm_setzero_si128();
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i isNul = _mm_cmpeq_epi8(v, nul);
        const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)), isNul);
        auto bits = [k](__m128i hit) { return uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(hit))} << (16 * k); };
        m.stops |= bits(stop);
        m.equals |= bits(_mm_cmpeq_epi8(v, equals));
        nuls = _mm_or_si128(nuls, isNul);
        high = _mm_or_si128(high, v);
    }
    m.anyNul = _mm_movemask_epi8(nuls) != 0;
    m.anyHigh = _mm_movemask_epi8(high) != 0;
    return m;
}

// The masks of the block at `block` of a text of n bytes; the last block is
// padded with a byte that is none of those looked for.
inline TBlockMasks BlockMasksAt(const char* base, size_t n, size_t block) {
    if (n - block >= 64) return BlockMasks(base + block);
    char last[64];
    std::memset(last, 'x', sizeof last);
    std::memcpy(last, base + block, n - block);
    return BlockMasks(last);
}

// ScanIniLines over bytes, 64 at a time: the lines are found from each
// block's mask of line ends, so that the scan costs about the same for
// every line whatever its length, with no branch on where each one ends.
// With kStopAtNonAscii it stops at a block that holds a byte of 0x80 or
// more, which may lie past the text's first NUL.
template <bool kStopAtNonAscii, bool kFindEquals, class OnLine>
TScan ScanByteLines(std::string_view text, OnLine&& onLine) {
    constexpr size_t npos = std::string_view::npos;
    const char* const base = text.data();
    const size_t n = text.size();
    if (n == 0 || base[0] == '\0') return TScan::NoLines;
    size_t line = 0;   // where the current line begins
    size_t eq = npos;  // its first "=", once found
    for (size_t block = 0; block < n; block += 64) {
        const TBlockMasks m = BlockMasksAt(base, n, block);
        if constexpr (kStopAtNonAscii)
            if (m.anyHigh) return TScan::NotAscii;
        // Only what lies at or after the line's start counts (the LF of a
        // CR LF lies before it).
        const auto fromLine = [&] { return ~BitsBelow(line > block ? line - block : 0); };
        for (uint64_t stops = m.stops & fromLine(); stops != 0; stops = m.stops & fromLine()) {
            const size_t at = block + static_cast<size_t>(std::countr_zero(stops));
            if (base[at] == '\0' && at == line) return TScan::Lines;  // a NUL where a line would begin
            if (kFindEquals && eq == npos)
                if (const uint64_t e = m.equals & fromLine() & BitsBelow(at - block))
                    eq = block + static_cast<size_t>(std::countr_zero(e));
            onLine(line, at, eq);
            if (base[at] == '\0') return TScan::Lines;
            size_t next = at + 1;
            if (base[at] == '\r' && next < n && base[next] == '\n') ++next;
            // A break at the very end opens no further line.
            if (next >= n) return TScan::Lines;
            line = next;
            eq = npos;
        }
        if (kFindEquals && eq == npos)
            if (const uint64_t e = m.equals & fromLine()) eq = block + static_cast<size_t>(std::countr_zero(e));
    }
    onLine(line, n, eq);
    return TScan::Lines;
}

// ScanLineStarts 64 bytes at a time: a line begins after every line end
// that is not followed by another, so the beginnings of a block's lines are
// found from its mask of line ends at once. With kStopAtNonAscii it stops
// at a block that holds a byte of 0x80 or more.
template <bool kStopAtNonAscii, class OnStarts>
TScan ScanByteLineStarts(std::string_view text, OnStarts&& onStarts) {
    const char* const base = text.data();
    const size_t n = text.size();
    if (n == 0 || base[0] == '\0') return TScan::NoLines;
    uint64_t afterStop = 1;  // whether the byte before the block ends a line, as the text's start counts
    // One block whose bytes past the text are cut off by `inText`; nullopt
    // to go on, else what the scan returns.
    const auto step = [&](size_t block, const TBlockMasks& m, uint64_t inText) -> std::optional<TScan> {
        if constexpr (kStopAtNonAscii)
            if (m.anyHigh) return TScan::NotAscii;
        if (m.stops == 0 && afterStop == 0) return std::nullopt;  // inside a line
        uint64_t starts = ((m.stops << 1) | afterStop) & ~m.stops & inText;
        afterStop = m.stops >> 63;
        if (m.anyNul) {
            // The first NUL ends the text: no line begins after it.
            const size_t size = std::min<size_t>(64, n - block);
            starts &= BitsBelow(
                static_cast<size_t>(static_cast<const char*>(std::memchr(base + block, '\0', size)) - (base + block)));
            if (starts != 0) onStarts(block, starts);
            return TScan::Lines;
        }
        if (starts != 0) onStarts(block, starts);
        return std::nullopt;
    };
    size_t block = 0;
    for (; n - block >= 64; block += 64)
        if (const std::optional<TScan> end = step(block, BlockMasks(base + block), ~uint64_t{0})) return *end;
    if (block < n)
        if (const std::optional<TScan> end = step(block, BlockMasksAt(base, n, block), BitsBelow(n - block)))
            return *end;
    return TScan::Lines;
}

}  // namespace scan
#endif

template <class Unit, bool kStopAtNonAscii, bool kFindEquals, class OnLine>
TScan ScanIniLines(std::basic_string_view<Unit> text, OnLine&& onLine) {
    constexpr bool kBytes = sizeof(Unit) == 1;
#if defined(__SSE2__)
    if constexpr (kBytes) return scan::ScanByteLines<kStopAtNonAscii, kFindEquals>(text, onLine);
#endif
    constexpr size_t npos = std::basic_string_view<Unit>::npos;
    const Unit* const base = text.data();
    const Unit* p = base;
    const Unit* const end = p + text.size();
    if (p == end || *p == Unit(0)) return TScan::NoLines;
#if defined(__SSE2__)
    constexpr ptrdiff_t kStep = 16 / sizeof(Unit);
    constexpr unsigned kBitsPerUnit = sizeof(Unit);
    auto eq = [](__m128i v, Unit c) {
        if constexpr (kBytes)
            return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(c)));
        else
            return _mm_cmpeq_epi16(v, _mm_set1_epi16(static_cast<short>(c)));
    };
#endif
    for (;;) {
        const Unit* q = p;
        const Unit* eqAt = nullptr;
#if defined(__SSE2__)
        // A block at a time: a mask of breaks, and of "=" until one is found.
        while (end - q >= kStep) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
            if constexpr (kStopAtNonAscii)
                if (_mm_movemask_epi8(v) != 0) return TScan::NotAscii;
            const __m128i brk = _mm_or_si128(_mm_or_si128(eq(v, Unit('\r')), eq(v, Unit('\n'))), eq(v, Unit(0)));
            const unsigned brkMask = static_cast<unsigned>(_mm_movemask_epi8(brk));
            if (kFindEquals && !eqAt) {
                const unsigned eqMask = static_cast<unsigned>(_mm_movemask_epi8(eq(v, Unit('='))));
                if (eqMask != 0 && (brkMask == 0 || std::countr_zero(eqMask) < std::countr_zero(brkMask)))
                    eqAt = q + std::countr_zero(eqMask) / kBitsPerUnit;
            }
            if (brkMask != 0) {
                q += std::countr_zero(brkMask) / kBitsPerUnit;
                goto found;
            }
            q += kStep;
        }
#endif
        while (q != end && !IsLineBreak(*q) && *q != Unit(0)) {
            if constexpr (kStopAtNonAscii)
                if (static_cast<unsigned char>(*q) >= 0x80) return TScan::NotAscii;
            if (kFindEquals && !eqAt && *q == Unit('=')) eqAt = q;
            ++q;
        }
#if defined(__SSE2__)
    found:
#endif
        onLine(static_cast<size_t>(p - base), static_cast<size_t>(q - base),
               eqAt ? static_cast<size_t>(eqAt - base) : npos);
        if (q == end || *q == Unit(0)) return TScan::Lines;
        if (*q == Unit('\r') && q + 1 != end && q[1] == Unit('\n')) ++q;
        p = q + 1;
        if (p == end || *p == Unit(0)) return TScan::Lines;
    }
}

// ScanLineStarts by way of ScanIniLines, a line at a time: where there is
// no block scan, and the reference the block scan is held to.
template <bool kStopAtNonAscii, class OnStarts>
TScan ScanLineStartsByLines(std::string_view text, OnStarts&& onStarts) {
    return ScanIniLines<char, kStopAtNonAscii, false>(text, [&](size_t b, size_t e, size_t) {
        if (b != e) onStarts(b, uint64_t{1});
    });
}

template <bool kStopAtNonAscii, class OnStarts>
TScan ScanLineStarts(std::string_view text, OnStarts&& onStarts) {
#if defined(__SSE2__)
    return scan::ScanByteLineStarts<kStopAtNonAscii>(text, onStarts);
#else
    return ScanLineStartsByLines<kStopAtNonAscii>(text, onStarts);
#endif
}

// Whether the entry line that begins at p (and ends as ScanIniLines ends
// it, or at `end`) has the ident `ident` in the exact reading, where an
// ident is what comes before the line's first "=", and a line without one
// has the empty ident and is all value. Returns where its value begins, or
// null for another ident. The answer of ReadLineAs<Exact>, told from the
// line's first bytes, without finding where the line ends.
inline const char* ExactValueAfterIdent(const char* p, const char* end, std::string_view ident) {
    const size_t n = ident.size();
    if (n == 0) {
        const char* q = FindEqualsOrLineEnd(p, end);
        if (q == p && q != end && *q == '=') return p + 1;
        return q == end || *q != '=' ? p : nullptr;
    }
    // The line's ident is its first n bytes only if its first "=" or end is
    // byte n, and that is an "=".
    if (static_cast<size_t>(end - p) <= n || p[n] != '=') return nullptr;
    if (std::memcmp(p, ident.data(), n) != 0 || FindEqualsOrLineEnd(p, end) != p + n) return nullptr;
    return p + n + 1;
}

}  // namespace dizevar::detail
