// Decoding a text file's bytes into UTF-16 code units where they lie, with
// no copy of the bytes kept beside the text: the bytes are read into the
// buffer they are decoded in, laid out by their byte-order mark.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/big_block.h"
#include "text/text_encoding.h"

namespace dizevar::detail {

// A file's bytes, in the buffer they will be decoded in.
struct TRawText {
    TUnitBlock data;
    unsigned char* bytes = nullptr;  // where the bytes lie in `data`
    size_t size = 0;
    TByteOrderMark mark = TByteOrderMark::None;

    // The bytes of a file without a byte-order mark; empty for one with a mark.
    std::string_view UnmarkedBytes() const {
        return mark == TByteOrderMark::None ? std::string_view(reinterpret_cast<const char*>(bytes), size)
                                            : std::string_view();
    }
};

// The decoded text is data[begin, begin + size). It runs to the end of the
// file: cutting it at its first NUL is left to the reader.
struct TDecodedText {
    TUnitBlock data;
    size_t begin = 0;
    size_t size = 0;

    std::u16string_view View() const { return {data.get() + begin, size}; }
};

// A file's text in the form the store keeps: generalised UTF-8 (see
// text/utf8.h), data[begin, begin + size) read as bytes. It runs to the end
// of the file: cutting it at its first NUL is left to the reader.
struct TStoredText {
    TUnitBlock data;
    size_t begin = 0;
    size_t size = 0;
    bool loneSurrogates = false;  // whether it holds one: only a UTF-16 text can

    std::string_view View() const { return {reinterpret_cast<const char*>(data.get()) + begin, size}; }
};

// Where a buffer puts a file's bytes: for a decoding into UTF-16 code units
// where they lie, or at its start, for the store's form.
enum class TRawLayout { ForUnits, AtStart };

// A buffer for `n` bytes that begin with `mark`, laid out as `layout` asks;
// the caller fills raw.bytes[0, n). For UTF-16 the bytes already are the
// code units and go to the start; every other encoding takes no more code
// units than bytes, so for units the bytes go to the upper half of a buffer
// of n units and are decoded from the front.
TRawText RawTextFor(TByteOrderMark mark, size_t n, TRawLayout layout = TRawLayout::ForUnits);
// A copy of `bytes`, laid out as RawTextFor lays them out.
TRawText RawBytes(std::string_view bytes, TRawLayout layout = TRawLayout::ForUnits);

// The text of bytes laid out at the start, in the store's form, decoded as
// Decode decodes them. The bytes of a UTF-8 file (an unmarked one whose
// bytes are well-formed UTF-8, or a marked one) are that form already and
// stay where they lie; UTF-16 and Windows-1252 texts are converted once,
// into a buffer of their own. `asciiPrefix` bytes are known to be ASCII.
TStoredText StoreText(TRawText raw, size_t asciiPrefix = 0);

// Decodes the bytes by their byte-order mark, where they lie: EF BB BF:
// strict UTF-8 (an ill-formed sequence gives the empty text); FF FE:
// UTF-16LE; FE FF: UTF-16BE (an odd last byte is dropped); unmarked: as
// UnmarkedEncoding tells. For an unmarked text whose first n bytes are
// ASCII, code unit i is byte i for every i below n.
TDecodedText Decode(TRawText raw);

// Decode(RawBytes(bytes)).
TDecodedText DecodeBytes(std::string_view bytes);

// The text of `bytes` (without a mark) in `encoding`; nullopt when they are
// not well-formed UTF-8 for a UTF-8 encoding. An odd last byte of UTF-16 is
// dropped.
std::optional<std::u16string> DecodeAs(std::string_view bytes, TTextEncoding encoding);

}  // namespace dizevar::detail
