// Hashing and comparison of the store's texts (generalised UTF-8,
// text/utf8.h) for its lookup tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace dizevar::detail {

// A 64-bit hash of the bytes of `text`; equal texts hash equal, and the
// length takes part, so texts that differ only in trailing NULs differ.
inline uint64_t HashText(std::string_view text) {
    const char* p = text.data();
    size_t n = text.size();
    uint64_t h = 0x9E3779B97F4A7C15ull ^ (n * 0xC2B2AE3D27D4EB4Full);
    while (n >= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
        p += 8;
        n -= 8;
    }
    // The last bytes one at a time: a name asked for was usually written
    // just before, in pieces, and one wide load across pieces still on
    // their way to memory stalls until they arrive (it halved the rate of
    // SectionExists).
    uint64_t tail = 0;
    for (size_t k = 0; k < n; ++k) tail |= static_cast<uint64_t>(static_cast<unsigned char>(p[k])) << (8 * k);
    h = (h ^ tail) * 0x94D049BB133111EBull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return h;
}

// Whether the n bytes at p and q, with sizeof(Word) <= n <= 2 * sizeof(Word),
// are the same: a word from each end, the two overlapping when n is less
// than two words.
template <class Word>
inline bool SameEnds(const char* p, const char* q, size_t n) {
    Word x0, x1, y0, y1;
    std::memcpy(&x0, p, sizeof(Word));
    std::memcpy(&y0, q, sizeof(Word));
    std::memcpy(&x1, p + n - sizeof(Word), sizeof(Word));
    std::memcpy(&y1, q + n - sizeof(Word), sizeof(Word));
    return ((x0 ^ y0) | (x1 ^ y1)) == 0;
}

// Whether `a` and `b` hold the same bytes. Written out, since the texts
// the lookups compare are mostly names of a few bytes, for which a call to
// memcmp costs more than the comparison itself.
inline bool SameText(std::string_view a, std::string_view b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    if (n > 16) return std::memcmp(p, q, n) == 0;
    if (n >= 8) return SameEnds<uint64_t>(p, q, n);
    if (n >= 4) return SameEnds<uint32_t>(p, q, n);
    for (size_t i = 0; i < n; ++i)
        if (p[i] != q[i]) return false;
    return true;
}

}  // namespace dizevar::detail
