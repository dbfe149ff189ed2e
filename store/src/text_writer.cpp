/*
 * Turns UTF-16 text into file bytes and hands them to the platform layer to replace a file. A text
 * made only of ASCII is written as plain bytes; any other text gets the UTF-8 byte order mark EF
 * BB BF before its UTF-8.
 */
#include "dizevar/text_writer.h"

#include <cstring>
#include <string>

#include "platform/platform.h"
#include "utf8_writer.h"

namespace fs = std::filesystem;

namespace dizevar {

std::string EncodeText(std::u16string_view text) {
    std::string out;
    if (detail::IsAscii(text)) {
        out.resize(text.size());
        detail::NarrowAscii(text, out.data());
        return out;
    }
    // Three bytes per unit covers WriteUtf8's worst case, since a surrogate pair takes four bytes
    // for two units. For example, u"é" gets 3 + 3 = 6 bytes and ends as EF BB BF C3 A9, five
    // bytes.
    out.resize(3 + 3 * text.size());
    std::memcpy(out.data(), "\xEF\xBB\xBF", 3);
    char* end = detail::WriteUtf8(text, out.data() + 3);
    out.resize(static_cast<size_t>(end - out.data()));
    return out;
}

void WriteFileAtomically(const fs::path& path, std::string_view bytes) { platform::ReplaceFile(path, bytes); }

void WriteTextFile(const fs::path& path, std::u16string_view text) {
    WriteFileAtomically(path, EncodeText(text));
}

}  // namespace dizevar
