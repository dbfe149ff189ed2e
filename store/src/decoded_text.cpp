// Reading and decoding a text file into one buffer of UTF-16 code units.
//
// The byte-order mark decides the layout before the bytes are read. For
// UTF-16 the file's bytes already are the code units: they are read to the
// start of the buffer and used where they lie (swapped for big-endian). For
// every other encoding a code unit takes at most as many bytes as the
// character took in the file, so the bytes are read into the upper half of
// a buffer twice their size and decoded in place from the front.
#include "decoded_text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "dizevar/errors.h"
#include "file_error.h"
#include "narrow_codecs.h"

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

// Reads until `want` bytes are in `out` or the file ends; the count read,
// or -1 with errno set.
ptrdiff_t ReadFull(int fd, unsigned char* out, size_t want) {
    size_t got = 0;
    while (got < want) {
        ssize_t r = ::read(fd, out + got, want - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    return static_cast<ptrdiff_t>(got);
}

// Reads from `fd` to its end, appending to `out`.
bool ReadRest(int fd, std::string& out) {
    size_t used = out.size();
    for (;;) {
        if (used == out.size()) out.resize(out.size() * 2 + 65536);
        ssize_t r = ::read(fd, out.data() + used, out.size() - used);
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (r == 0) break;
        used += static_cast<size_t>(r);
    }
    out.resize(used);
    return true;
}

TRawText ToRaw(TRawBuffer buffer, TMark mark) {
    TRawText raw;
    raw.data = std::move(buffer.data);
    raw.bytes = buffer.bytes;
    raw.size = buffer.n;
    raw.mark = static_cast<int>(mark);
    return raw;
}

// Reads the file behind `fd`; returns 0 or the errno of the failure.
int ReadRaw(int fd, TRawText& raw) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
        const size_t size = static_cast<size_t>(st.st_size);
        unsigned char head[3];
        ptrdiff_t h = ReadFull(fd, head, size < 3 ? size : 3);
        if (h < 0) return errno;
        const size_t headLen = static_cast<size_t>(h);
        const TMark mark = MarkOf(head, headLen);
        TRawBuffer buffer = Layout(mark, size);
        std::memcpy(buffer.bytes, head, headLen);
        ptrdiff_t r = ReadFull(fd, buffer.bytes + headLen, size - headLen);
        if (r < 0) return errno;
        const size_t got = headLen + static_cast<size_t>(r);
        unsigned char probe;
        ptrdiff_t more = got == size ? ReadFull(fd, &probe, 1) : 0;
        if (more < 0) return errno;
        if (more == 0) {
            buffer.n = got;  // a file that shrank meanwhile ends where its bytes end
            raw = ToRaw(std::move(buffer), mark);
            return 0;
        }
        // The file grew while it was read: take the rest the slow way.
        std::string all(reinterpret_cast<char*>(buffer.bytes), got);
        all.push_back(static_cast<char>(probe));
        if (!ReadRest(fd, all)) return errno;
        raw = RawBytes(all);
        return 0;
    }
    // A pipe, a device or a file that tells no size: read to its end.
    std::string all;
    if (!ReadRest(fd, all)) return errno;
    raw = RawBytes(all);
    return 0;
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
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw EFOpenError(FileErrorMessage("open", path, errno));
    TRawText raw;
    int err;
    try {
        err = ReadRaw(fd, raw);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    if (err != 0) throw EFOpenError(FileErrorMessage("open", path, err));
    return raw;
}

TDecodedText ReadDecodedFile(const std::filesystem::path& path) { return Decode(ReadRawFile(path)); }

}  // namespace dizevar::detail
