#include "text/text_decoding.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/big_block.h"
#include "platform/platform.h"
#include "text/ascii.h"
#include "text/utf16.h"
#include "text/utf8.h"
#include "text/windows1252.h"

namespace dizevar::detail {

namespace {

bool IsUtf16(TByteOrderMark mark) { return mark == TByteOrderMark::Utf16Le || mark == TByteOrderMark::Utf16Be; }

// Gives back the part of the buffer beyond the text.
void Shrink(TDecodedText& text, size_t allocatedUnits) {
    const size_t want = text.begin + text.size;
    // Worth a call only when a good part of the buffer goes back.
    if (want == 0 || want + allocatedUnits / 8 >= allocatedUnits) return;
    text.data.Shrink(want);
}

// Decodes the UTF-8 in[0, n) to `out`, whose first `ascii` units already
// hold its leading ASCII; returns the count of units.
size_t DecodeUtf8After(const unsigned char* in, size_t n, size_t ascii, char16_t* out) {
    return ascii + static_cast<size_t>(DecodeUtf8<true>(in + ascii, n - ascii, out + ascii));
}

}  // namespace

TRawText RawTextFor(TByteOrderMark mark, size_t n, TRawLayout layout) {
    TRawText raw;
    raw.size = n;
    raw.mark = mark;
    if (IsUtf16(mark) || layout == TRawLayout::AtStart) {
        raw.data = TUnitBlock(n == 0 ? 1 : (n + 1) / 2);
        raw.bytes = reinterpret_cast<unsigned char*>(raw.data.get());
    } else {
        raw.data = TUnitBlock(n == 0 ? 1 : n);
        raw.bytes = reinterpret_cast<unsigned char*>(raw.data.get()) + n;
    }
    // The bytes are written next, and any decoding fills the rest.
    platform::PopulateLarge(raw.data.get(), raw.bytes + n - reinterpret_cast<unsigned char*>(raw.data.get()));
    return raw;
}

TRawText RawBytes(std::string_view bytes, TRawLayout layout) {
    TRawText raw = RawTextFor(MarkOf(bytes), bytes.size(), layout);
    if (!bytes.empty()) std::memcpy(raw.bytes, bytes.data(), bytes.size());
    return raw;
}

TDecodedText Decode(TRawText raw) {
    TDecodedText text;
    char16_t* units = raw.data.get();
    const unsigned char* in = raw.bytes;
    size_t n = raw.size;
    size_t allocated = n;
    switch (raw.mark) {
    case TByteOrderMark::Utf16Be: SwapUnitBytes(units + 1, n / 2 - 1); [[fallthrough]];
    case TByteOrderMark::Utf16Le:
        // The mark is unit 0; an odd last byte is no unit.
        text.begin = 1;
        text.size = n / 2 - 1;
        allocated = (n + 1) / 2;
        break;
    case TByteOrderMark::Utf8: {
        in += 3;
        n -= 3;
        const size_t ascii = WidenAsciiPrefix(in, n, units);
        // Strict after the mark: any ill-formed sequence leaves no text.
        text.size = IsUtf8(in + ascii, n - ascii) ? DecodeUtf8After(in, n, ascii, units) : 0;
        break;
    }
    case TByteOrderMark::None: {
        // ASCII reads the same in both encodings, so only the rest decides.
        const size_t ascii = WidenAsciiPrefix(in, n, units);
        if (ascii == n) {
            text.size = n;
        } else if (UnmarkedEncoding({reinterpret_cast<const char*>(in + ascii), n - ascii}) == TTextEncoding::Utf8) {
            text.size = DecodeUtf8After(in, n, ascii, units);
        } else {
            DecodeWindows1252(in + ascii, n - ascii, units + ascii);
            text.size = n;
        }
        break;
    }
    }
    text.data = std::move(raw.data);
    Shrink(text, allocated);
    return text;
}

namespace {

// A new buffer of the store's form for at most `bytes` bytes.
TStoredText StoredBuffer(size_t bytes) {
    TStoredText text;
    text.data = TUnitBlock(bytes == 0 ? 1 : (bytes + 1) / 2);
    return text;
}

char* StoredBytes(TStoredText& text) { return reinterpret_cast<char*>(text.data.get()); }

// Gives back the part of a new buffer beyond its text.
void ShrinkStored(TStoredText& text, size_t allocatedBytes) {
    const size_t want = (text.size + 1) / 2;
    const size_t allocated = (allocatedBytes + 1) / 2;
    if (want != 0 && want + allocated / 8 < allocated) text.data.Shrink(want);
}

// The n code units of the UTF-16 bytes in[0, 2n), in the byte order given,
// in the store's form. They are taken a piece at a time through a small
// buffer, so the bytes are neither turned around nor copied where they lie,
// and need not be aligned: they may be a caller's.
TStoredText StoreUtf16(const unsigned char* in, size_t n, bool bigEndian) {
    TStoredText text = StoredBuffer(MaxUtf8Bytes(n));
    char* const start = StoredBytes(text);
    char* out = start;
    char16_t piece[4096];
    // The buffer is sized for the most the text may take; it is backed
    // with memory a stretch at a time, ahead of what is written.
    size_t ready = 0;
    for (size_t i = 0; i < n;) {
        if (static_cast<size_t>(out - start) + MaxUtf8Bytes(std::size(piece)) > ready)
            PopulateAhead(start, MaxUtf8Bytes(n), static_cast<size_t>(out - start), ready);
        size_t k = ReadUtf16(in + 2 * i, 2 * std::min(n - i, std::size(piece)), bigEndian, piece);
        // A high surrogate that ends a piece may pair with the next piece's first unit.
        if (i + k < n && IsHighSurrogate(piece[k - 1])) --k;
        out = WriteUtf8<true>({piece, k}, out);
        i += k;
    }
    text.size = static_cast<size_t>(out - start);
    text.loneSurrogates = HoldsLoneSurrogate(text.View());
    ShrinkStored(text, MaxUtf8Bytes(n));
    return text;
}

// The Windows-1252 in[0, n), whose first `ascii` bytes are ASCII, in the
// store's form: two bytes for each of A0 to FF, three for most of 80 to 9F.
TStoredText StoreWindows1252(const unsigned char* in, size_t n, size_t ascii) {
    TStoredText text = StoredBuffer(3 * n);
    char* const start = StoredBytes(text);
    std::memcpy(start, in, ascii);
    char* out = start + ascii;
    for (size_t i = ascii; i < n; ++i) {
        const unsigned char b = in[i];
        if (b < 0x80) {
            *out++ = static_cast<char>(b);
            continue;
        }
        const char16_t c = b < 0xA0 ? kWindows1252High[b - 0x80] : static_cast<char16_t>(b);
        out = WriteUtf8(std::u16string_view(&c, 1), out);
    }
    text.size = static_cast<size_t>(out - start);
    ShrinkStored(text, 3 * n);
    return text;
}

// The bytes of a UTF-8 text, left where they lie.
TStoredText KeepBytes(TRawText& raw, size_t begin, size_t size) {
    TStoredText text;
    text.data = std::move(raw.data);
    text.begin = begin;
    text.size = size;
    return text;
}

}  // namespace

TStoredText StoreText(TRawText raw, size_t asciiPrefix) {
    const unsigned char* in = raw.bytes;
    const size_t n = raw.size;
    switch (raw.mark) {
    case TByteOrderMark::Utf16Be:
    case TByteOrderMark::Utf16Le:
        // The mark is unit 0; an odd last byte is no unit.
        return StoreUtf16(in + 2, n / 2 - 1, raw.mark == TByteOrderMark::Utf16Be);
    case TByteOrderMark::Utf8:
        // Strict after the mark: any ill-formed sequence leaves no text.
        return KeepBytes(raw, 3, IsUtf8(in + 3, n - 3) ? n - 3 : 0);
    case TByteOrderMark::None: {
        // ASCII reads the same in both encodings, so only the rest decides.
        const size_t ascii = asciiPrefix + AsciiPrefix(in + asciiPrefix, n - asciiPrefix);
        if (ascii == n || IsUtf8(in + ascii, n - ascii)) return KeepBytes(raw, 0, n);
        return StoreWindows1252(in, n, ascii);
    }
    }
    return {};
}

TDecodedText DecodeBytes(std::string_view bytes) { return Decode(RawBytes(bytes)); }

std::optional<std::u16string> DecodeAs(std::string_view bytes, TTextEncoding encoding) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    std::u16string text(bytes.size(), u'\0');
    switch (encoding) {
    case TTextEncoding::Utf8:
    case TTextEncoding::Utf8Bom: {
        const ptrdiff_t units = DecodeUtf8<true>(in, bytes.size(), text.data());
        if (units < 0) return std::nullopt;
        text.resize(static_cast<size_t>(units));
        break;
    }
    case TTextEncoding::Utf16Le:
    case TTextEncoding::Utf16Be:
        text.resize(ReadUtf16(in, bytes.size(), encoding == TTextEncoding::Utf16Be, text.data()));
        break;
    case TTextEncoding::Windows1252: DecodeWindows1252(in, bytes.size(), text.data()); break;
    }
    return text;
}

}  // namespace dizevar::detail
