#include "dizevar/text_reader.h"

#include "decoded_text.h"
#include "dizevar/utf.h"

namespace dizevar {

std::filesystem::path PathFromText(std::u16string_view path) {
    return std::filesystem::path(Utf16ToUtf8(path));
}

std::u16string DecodeText(std::string_view bytes) {
    return std::u16string(detail::BeforeNul(detail::DecodeBytes(bytes).View()));
}

std::u16string ReadTextFile(const std::filesystem::path& path) {
    return std::u16string(detail::BeforeNul(detail::ReadDecodedFile(path).View()));
}

std::vector<std::u16string> SplitLines(std::u16string_view text) {
    std::vector<std::u16string> lines;
    ForEachLine(text, [&](std::u16string_view line) { lines.emplace_back(line); });
    return lines;
}

}  // namespace dizevar
