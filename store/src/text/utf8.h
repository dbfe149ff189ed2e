// UTF-8: the strict decoding and the encoding, both into buffers that are
// already large enough.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/ascii.h"
#include "text/utf16.h"

namespace dizevar::detail {

// Strict UTF-8 (no overlong forms, no encoded surrogates, nothing above
// U+10FFFF, no cut-off sequence). With kWrite the units go to `out`, which
// must hold n units. Returns the number of units, or -1 at the first
// ill-formed byte (with kWrite, `out` then holds a partial result). Like
// WidenAsciiPrefix, it may decode in place: `out` may overlap `in` as long
// as `in` starts at least n bytes into the buffer that `out` begins.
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
                const size_t k = AsciiPrefix(in + i, n - i);
                i += k;
                o += k;
            }
            continue;
        }
        const unsigned char b = in[i];
        uint32_t cp;
        size_t len;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            cp = b & 0x1Fu;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            cp = b & 0x0Fu;
            if (b == 0xE0) lo = 0xA0;  // no overlong forms
            if (b == 0xED) hi = 0x9F;  // no encoded surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            cp = b & 0x07u;
            if (b == 0xF0) lo = 0x90;  // no overlong forms
            if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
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

// Whether in[0, n) is well-formed UTF-8.
inline bool IsUtf8(const unsigned char* in, size_t n) { return DecodeUtf8<false>(in, n, nullptr) >= 0; }
inline bool IsUtf8(std::string_view bytes) {
    return IsUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// The most bytes that UTF-8 takes for `units` code units.
constexpr size_t MaxUtf8Bytes(size_t units) { return 3 * units; }

// The number of bytes WriteUtf8 writes for `text` (either way: a lone
// surrogate takes three bytes as U+FFFD or in the generalised form).
inline size_t Utf8Length(std::u16string_view text) {
    size_t bytes = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

// The number of UTF-16 code units of a generalised UTF-8 form: one per
// sequence, two for a four-byte one.
inline size_t GeneralisedUtf16Length(std::string_view form) {
    size_t units = 0;
    for (char b : form) {
        const auto c = static_cast<unsigned char>(b);
        units += (c & 0xC0) != 0x80;
        units += c >= 0xF0;
    }
    return units;
}

// Texts longer than this are measured before they are converted, so that
// the result takes no more memory than it needs, nor touches more.
inline constexpr size_t kMeasureFrom = 4096;

// Writes `text` as UTF-8 at `out`, which has room for MaxUtf8Bytes; a lone
// surrogate, which UTF-8 cannot carry, becomes U+FFFD. With
// kKeepLoneSurrogates it takes the three bytes its number would take (the
// generalised form the store keeps its texts in), so that every UTF-16 text
// has a form of its own. Returns the end.
template <bool kKeepLoneSurrogates = false>
char* WriteUtf8(std::u16string_view text, char* out) {
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = text[i];
        if (c < 0x80) {
            const size_t k = NarrowAsciiPrefix(text.data() + i, n - i, out);
            out += k;
            i += k - 1;
            continue;
        }
        if (IsHighSurrogate(text[i]) && i + 1 < n && IsLowSurrogate(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (!kKeepLoneSurrogates && IsSurrogate(text[i])) {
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

// ---- The generalised form ----------------------------------------------
//
// The store keeps every text as UTF-8 in which a lone surrogate stands as
// the three bytes of its number (ED A0 80 to ED BF BF). A surrogate pair is
// always written as the four bytes of its character, so two UTF-16 texts
// are equal exactly when their generalised forms are: lookups compare and
// hash bytes. Well-formed UTF-8 is its own generalised form.

// The UTF-16 code units of the generalised UTF-8 in[0, n), which must be
// such a form, at `out`, which has room for n units; returns the count.
inline size_t ReadGeneralisedUtf8(const unsigned char* in, size_t n, char16_t* out) {
    size_t o = 0;
    size_t i = 0;
    while (i < n) {
        if (in[i] < 0x80) {
            const size_t k = WidenAsciiPrefix(in + i, n - i, out + o);
            i += k;
            o += k;
            if (i == n) break;
        }
        const unsigned char b = in[i];
        if (b < 0xE0) {
            out[o++] = static_cast<char16_t>(((b & 0x1Fu) << 6) | (in[i + 1] & 0x3Fu));
            i += 2;
        } else if (b < 0xF0) {
            out[o++] = static_cast<char16_t>(((b & 0x0Fu) << 12) | ((in[i + 1] & 0x3Fu) << 6) | (in[i + 2] & 0x3Fu));
            i += 3;
        } else {
            const uint32_t cp =
                (((b & 0x07u) << 18) | ((in[i + 1] & 0x3Fu) << 12) | ((in[i + 2] & 0x3Fu) << 6) | (in[i + 3] & 0x3Fu)) -
                0x10000;
            out[o++] = static_cast<char16_t>(0xD800 + (cp >> 10));
            out[o++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
            i += 4;
        }
    }
    return o;
}

// The UTF-16 text of a generalised UTF-8 form.
inline std::u16string GeneralisedUtf8ToUtf16(std::string_view form) {
    std::u16string text(form.size() < kMeasureFrom ? form.size() : GeneralisedUtf16Length(form), u'\0');
    text.resize(ReadGeneralisedUtf8(reinterpret_cast<const unsigned char*>(form.data()), form.size(), text.data()));
    return text;
}

// The generalised UTF-8 form of `text`.
inline std::string Utf16ToGeneralisedUtf8(std::u16string_view text) {
    std::string form(text.size() < kMeasureFrom ? MaxUtf8Bytes(text.size()) : Utf8Length(text), '\0');
    form.resize(static_cast<size_t>(WriteUtf8<true>(text, form.data()) - form.data()));
    return form;
}

// Whether the generalised form `form` holds a lone surrogate, so that its
// UTF-8 differs from it; a scan for its lead byte, which most texts lack.
inline bool HoldsLoneSurrogate(std::string_view form) {
    for (size_t i = form.find('\xED'); i != std::string_view::npos && i + 1 < form.size(); i = form.find('\xED', i + 1))
        if (static_cast<unsigned char>(form[i + 1]) >= 0xA0) return true;
    return false;
}

// Turns the lone surrogates of the generalised form p[0, n) into U+FFFD, in
// place (both take three bytes): the UTF-8 that WriteUtf8 writes for the
// same text. Returns whether there was one.
inline bool ReplaceLoneSurrogates(char* p, size_t n) {
    bool any = false;
    for (size_t i = 0; i + 2 < n; ++i) {
        if (static_cast<unsigned char>(p[i]) != 0xED || static_cast<unsigned char>(p[i + 1]) < 0xA0) continue;
        p[i] = static_cast<char>(0xEF);
        p[i + 1] = static_cast<char>(0xBF);
        p[i + 2] = static_cast<char>(0xBD);
        i += 2;
        any = true;
    }
    return any;
}

// The UTF-8 of a generalised form, as WriteUtf8 writes the same text.
inline std::string GeneralisedToUtf8(std::string_view form) {
    std::string text(form);
    ReplaceLoneSurrogates(text.data(), text.size());
    return text;
}

// Appends the UTF-8 form of `text` to `out`, as WriteUtf8 writes it.
inline void AppendUtf8(std::string& out, std::u16string_view text) {
    const size_t used = out.size();
    out.resize(used + (text.size() < kMeasureFrom ? MaxUtf8Bytes(text.size()) : Utf8Length(text)));
    char* end = WriteUtf8(text, out.data() + used);
    out.resize(static_cast<size_t>(end - out.data()));
}

}  // namespace dizevar::detail
