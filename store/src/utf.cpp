/*
 * Converts between UTF-8 bytes and UTF-16 text for the public calls. Decoding gives nullopt when
 * DecodeUtf8 reports a negative count. Encoding goes through WriteUtf8, which writes a lone
 * surrogate as U+FFFD.
 */
#include "dizevar/utf.h"

#include "narrow_codecs.h"
#include "utf8_writer.h"

namespace dizevar {

std::optional<std::u16string> Utf8ToUtf16(std::string_view bytes) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    std::u16string out;
    // One unit per byte is enough, because a one- to three-byte sequence gives one unit and a
    // four-byte one gives two. E2 82 AC fills one unit of a three-unit buffer.
    out.resize(bytes.size());
    const ptrdiff_t n = detail::DecodeUtf8<true>(in, bytes.size(), out.data());
    if (n < 0) return std::nullopt;
    out.resize(static_cast<size_t>(n));
    return out;
}

void AppendUtf8(std::string& out, std::u16string_view text) {
    const size_t used = out.size();
    out.resize(used + 3 * text.size());
    char* end = detail::WriteUtf8(text, out.data() + used);
    out.resize(static_cast<size_t>(end - out.data()));
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    AppendUtf8(out, text);
    return out;
}

}  // namespace dizevar
