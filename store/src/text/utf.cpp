/*
 * Public UTF-8 and UTF-16 conversions built on the detail UTF-8 loops.
 */
#include "dizevar/utf.h"

#include "text/utf8.h"

namespace dizevar {

std::optional<std::u16string> Utf8ToUtf16(std::string_view bytes) {
    std::u16string out = std::u16string(bytes.size(), u'\0');
    const ptrdiff_t n =
        detail::DecodeUtf8<true>(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out.data());
    // A negative count gives nullopt; otherwise the buffer of one unit per byte is cut to the
    // count.
    if (n < 0) return std::nullopt;
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    detail::AppendUtf8(out, text);
    return out;
}

}  // namespace dizevar
