// Reading and decoding a text file into one buffer of UTF-16 code units.
//
// The byte-order mark decides the layout before the bytes are read. For
// UTF-16 the file's bytes already are the code units: they are read to the
// start of the buffer and used where they lie (swapped for big-endian). For
// every other encoding a code unit takes at most as many bytes as the
// character took in the file, so the bytes are read into the upper half of
// a buffer twice their size and decoded in place from the front.
#include "decoded_text.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "narrow_codecs.h"
#include "platform/platform.h"

namespace dizevar::detail {

namespace {

enum class TMark { None, Utf8, Utf16LE, Utf16BE };

TMark MarkOf(const unsigned char* p, size_t n) {
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return TMark::Utf8;
    if (n >= 2 && p[0] == 0xFF && p[1] == 0xFE) return TMark::Utf16LE;
    if (n >= 2 && p[0] == 0xFE && p[1] == 0xFF) return TMark::Utf16BE;
    return TMark::None;
}

bool IsUtf16(TMark mark) { return mark == TMark::Utf16LE || mark == TMark::Utf16BE; }

TUnitBlock Allocate(size_t units) { return TUnitBlock(units == 0 ? 1 : units); }

// A buffer laid out for the decoding of `n` bytes with mark `mark`.
struct TRawBuffer {
    TUnitBlock data;
    unsigned char* bytes = nullptr;  // where the file's n bytes go
    size_t n = 0;
};

TRawBuffer Layout(TMark mark, size_t n) {
    TRawBuffer raw;
    raw.n = n;
    if (IsUtf16(mark)) {
        raw.data = Allocate((n + 1) / 2);
        raw.bytes = reinterpret_cast<unsigned char*>(raw.data.get());
    } else {
        raw.data = Allocate(n);
        raw.bytes = reinterpret_cast<unsigned char*>(raw.data.get()) + n;
    }
    return raw;
}

// Gives back the part of the buffer beyond the text.
void Shrink(TDecodedText& text, size_t allocatedUnits) {
    const size_t want = text.begin + text.size;
    // Worth a call only when a good part of the buffer goes back.
    if (want == 0 || want + allocatedUnits / 8 >= allocatedUnits) return;
    text.data.Shrink(want);
}

// Decodes the raw bytes where they lie.
TDecodedText DecodeInPlace(TRawBuffer raw, TMark mark) {
    TDecodedText text;
    char16_t* units = raw.data.get();
    const unsigned char* in = raw.bytes;
    size_t n = raw.n;
    size_t allocated = n;
    switch (mark) {
    case TMark::Utf16BE:
        for (size_t i = 1; i < n / 2; ++i)
            units[i] = static_cast<char16_t>((units[i] >> 8) | (units[i] << 8));
        [[fallthrough]];
    case TMark::Utf16LE:
        // The mark is unit 0; an odd last byte is no unit.
        text.begin = 1;
        text.size = n / 2 - 1;
        allocated = (n + 1) / 2;
        break;
    case TMark::Utf8: {
        in += 3;
        n -= 3;
        size_t ascii = WidenAsciiPrefix(in, n, units);
        // Strict after the mark: any ill-formed sequence leaves no text.
        if (DecodeUtf8<false>(in + ascii, n - ascii, nullptr) < 0) {
            text.size = 0;
        } else {
            text.size = ascii + static_cast<size_t>(DecodeUtf8<true>(in + ascii, n - ascii, units + ascii));
        }
        break;
    }
    case TMark::None: {
        // ASCII reads the same in both encodings, so only the rest decides.
        size_t ascii = WidenAsciiPrefix(in, n, units);
        if (ascii == n) {
            text.size = n;
        } else if (DecodeUtf8<false>(in + ascii, n - ascii, nullptr) >= 0) {
            text.size = ascii + static_cast<size_t>(DecodeUtf8<true>(in + ascii, n - ascii, units + ascii));
        } else {
            DecodeCp1252(in + ascii, n - ascii, units + ascii);
            text.size = n;
        }
        break;
    }
    }
    text.data = std::move(raw.data);
    Shrink(text, allocated);
    return text;
}

TRawText ToRaw(TRawBuffer buffer, TMark mark) {
    TRawText raw;
    raw.data = std::move(buffer.data);
    raw.bytes = buffer.bytes;
    raw.size = buffer.n;
    raw.mark = static_cast<int>(mark);
    return raw;
}

// Reads `file` from where it stands to its end, appending to `out`.
void ReadRest(platform::TInputFile& file, std::string& out) {
    size_t used = out.size();
    for (;;) {
        if (used == out.size()) out.resize(out.size() * 2 + 65536);
        const size_t got = file.Read(out.data() + used, out.size() - used);
        used += got;
        if (used < out.size()) break;
    }
    out.resize(used);
}

}  // namespace

TRawText RawBytes(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const TMark mark = MarkOf(p, bytes.size());
    TRawBuffer buffer = Layout(mark, bytes.size());
    if (!bytes.empty()) std::memcpy(buffer.bytes, p, bytes.size());
    return ToRaw(std::move(buffer), mark);
}

TDecodedText Decode(TRawText raw) {
    TRawBuffer buffer;
    buffer.data = std::move(raw.data);
    buffer.bytes = raw.bytes;
    buffer.n = raw.size;
    return DecodeInPlace(std::move(buffer), static_cast<TMark>(raw.mark));
}

TDecodedText DecodeBytes(std::string_view bytes) { return Decode(RawBytes(bytes)); }

TRawText ReadRawFile(const std::filesystem::path& path) {
    platform::TInputFile file(path);
    const std::optional<uint64_t> size = file.Size();
    if (size && *size > 0) {
        if (*size > SIZE_MAX / 2) throw std::bad_alloc();
        const size_t n = static_cast<size_t>(*size);
        // The mark decides where the bytes go, so it is read first.
        unsigned char head[3];
        const size_t headLen = file.Read(head, n < 3 ? n : 3);
        const TMark mark = MarkOf(head, headLen);
        TRawBuffer buffer = Layout(mark, n);
        std::memcpy(buffer.bytes, head, headLen);
        const size_t got = headLen + file.Read(buffer.bytes + headLen, n - headLen);
        unsigned char probe;
        if (got < n || file.Read(&probe, 1) == 0) {
            buffer.n = got;  // a file that shrank meanwhile ends where its bytes end
            return ToRaw(std::move(buffer), mark);
        }
        // The file grew while it was read: take the rest the slow way.
        std::string all(reinterpret_cast<char*>(buffer.bytes), got);
        all.push_back(static_cast<char>(probe));
        ReadRest(file, all);
        return RawBytes(all);
    }
    // A pipe, a device or a file that tells no size: read to its end.
    std::string all;
    ReadRest(file, all);
    return RawBytes(all);
}

TDecodedText ReadDecodedFile(const std::filesystem::path& path) { return Decode(ReadRawFile(path)); }

}  // namespace dizevar::detail
