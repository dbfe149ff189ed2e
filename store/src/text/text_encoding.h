// The encodings of text files: which encoding a file's bytes are in, and
// the bytes of a text in a given encoding. Each encoding's own loops are in
// ascii.h, utf8.h, utf16.h and windows1252.h; the decoding of a file's
// bytes where they lie is in text/text_decoding.h.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/utf16.h"
#include "text/utf8.h"
#include "text/windows1252.h"

namespace dizevar::detail {

// The byte-order mark that a file's bytes begin with, tested in this order.
enum class TByteOrderMark {
    None,
    Utf8,     // EF BB BF
    Utf16Le,  // FF FE
    Utf16Be,  // FE FF
};

// The encodings of a text file.
enum class TTextEncoding {
    Utf8,         // no mark (ASCII is UTF-8 too)
    Utf8Bom,      // EF BB BF, then UTF-8
    Utf16Le,      // FF FE, then UTF-16 little-endian
    Utf16Be,      // FE FF, then UTF-16 big-endian
    Windows1252,  // no mark
};

// The mark at the start of bytes[0, n).
TByteOrderMark MarkOf(const unsigned char* bytes, size_t n);
TByteOrderMark MarkOf(std::string_view bytes);
// The bytes of `mark`: empty for None.
std::string_view MarkBytes(TByteOrderMark mark);
// The mark that a file of `encoding` begins with.
TByteOrderMark MarkOf(TTextEncoding encoding);

// The encoding of unmarked bytes: UTF-8 when they are well-formed UTF-8,
// else Windows-1252, which decodes every byte.
TTextEncoding UnmarkedEncoding(std::string_view bytes);
// The encoding of a file's bytes, by its mark, else as UnmarkedEncoding
// tells. (A UTF-8 mark followed by ill-formed bytes stays Utf8Bom: such a
// file reads as the empty text.)
TTextEncoding DetectEncoding(std::string_view bytes);

// The encoding the save writes `text` in: ASCII as it is, without a mark;
// anything else as UTF-8 with its mark, so that no reader takes it for an
// 8-bit encoding.
TTextEncoding SaveEncoding(bool textIsAscii);
TTextEncoding SaveEncoding(std::u16string_view text);

// The number of bytes of the mark of `encoding`: 0 when it has none.
size_t MarkSize(TTextEncoding encoding);

// The position of the first code unit of `text` that `encoding` cannot
// write without loss (a character outside Windows-1252; a lone surrogate in
// UTF-8, which would become U+FFFD), or npos when it can write them all.
size_t FindUnwritable(std::u16string_view text, TTextEncoding encoding);

// The most bytes that `units` code units take in `encoding`, its mark
// included; with `ascii`, for units known to be ASCII, which take one byte
// each in every encoding but UTF-16.
size_t MaxEncodedBytes(TTextEncoding encoding, size_t units, bool ascii = false);
// Writes the mark of `encoding`, if it has one, at `out`; returns the end.
char* PutMark(TTextEncoding encoding, char* out);
// Writes `text` in `encoding`, without the mark, at `out`, which has room
// for it; returns the end, or nullptr when the encoding cannot represent a
// character of it (only Windows-1252 cannot; UTF-8 writes a lone surrogate
// as U+FFFD). Inline, so that a caller writing many small pieces in one
// encoding pays no call per piece.
inline char* EncodeInto(TTextEncoding encoding, std::u16string_view text, char* out) {
    switch (encoding) {
    case TTextEncoding::Utf8:
    case TTextEncoding::Utf8Bom: return WriteUtf8(text, out);
    case TTextEncoding::Utf16Le: return WriteUtf16(text, false, out);
    case TTextEncoding::Utf16Be: return WriteUtf16(text, true, out);
    case TTextEncoding::Windows1252: return WriteWindows1252(text, out);
    }
    return nullptr;
}
// The bytes of a file of `text` in `encoding`, its mark first; nullopt when
// the encoding cannot represent a character of it.
std::optional<std::string> Encode(std::u16string_view text, TTextEncoding encoding);
// The same without the mark: the bytes of a piece of such a file.
std::optional<std::string> EncodeWithoutMark(std::u16string_view text, TTextEncoding encoding);

// The bytes the save writes for `text`: Encode(text, SaveEncoding(text)).
std::string EncodeText(std::u16string_view text);

}  // namespace dizevar::detail
