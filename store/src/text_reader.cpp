/*
 * Public entry points for reading text. Each hands its work to a detail or platform function and
 * copies the view it gets back into an owned string, so the caller keeps nothing that points into
 * a decoded buffer.
 */
#include "dizevar/text_reader.h"

#include "decoded_text.h"
#include "ini_format.h"
#include "platform/platform.h"

namespace dizevar {

std::filesystem::path PathFromText(std::u16string_view path) { return platform::PathFromText(path); }

std::u16string DecodeText(std::string_view bytes) {
    return std::u16string(detail::TextBeforeNul(detail::DecodeBytes(bytes).View()));
}

std::u16string ReadTextFile(const std::filesystem::path& path) {
    return std::u16string(detail::TextBeforeNul(detail::ReadDecodedFile(path).View()));
}

void ForEachLine(std::u16string_view text, const std::function<void(std::u16string_view)>& onLine) {
    detail::ForEachTextLine(text, onLine);
}

// Lines arrive in the order ForEachTextLine reports them, and each is copied, since the views
// point into `text`.
std::vector<std::u16string> SplitLines(std::u16string_view text) {
    std::vector<std::u16string> lines;
    detail::ForEachTextLine(text, [&](std::u16string_view line) { lines.emplace_back(line); });
    return lines;
}

}  // namespace dizevar
