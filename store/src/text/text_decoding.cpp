#include "text/text_decoding.h"

#include <cstring>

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

TRawText RawTextFor(TByteOrderMark mark, size_t n) {
    TRawText raw;
    raw.size = n;
    raw.mark = mark;
    if (IsUtf16(mark)) {
        raw.data = TUnitBlock(n == 0 ? 1 : (n + 1) / 2);
        raw.bytes = reinterpret_cast<unsigned char*>(raw.data.get());
    } else {
        raw.data = TUnitBlock(n == 0 ? 1 : n);
        raw.bytes = reinterpret_cast<unsigned char*>(raw.data.get()) + n;
    }
    return raw;
}

TRawText RawBytes(std::string_view bytes) {
    TRawText raw = RawTextFor(MarkOf(bytes), bytes.size());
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
