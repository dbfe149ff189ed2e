#include "file/file_reader.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "dizevar/text_reader.h"
#include "format/line_rules.h"
#include "platform/platform.h"

namespace dizevar::detail {

namespace {

// Reads `file` from where it stands to its end, appending to `out`.
void ReadRest(platform::TInputFile& file, std::string& out) {
    size_t used = out.size();
    for (;;) {
        if (used == out.size()) out.resize(out.size() * 2 + 65536);
        used += file.Read(out.data() + used, out.size() - used);
        if (used < out.size()) break;
    }
    out.resize(used);
}

}  // namespace

TRawText ReadRawFile(const std::filesystem::path& path, TRawLayout layout) {
    platform::TInputFile file(path);
    const std::optional<uint64_t> size = file.Size();
    if (size && *size > 0) {
        if (*size > SIZE_MAX / 2) throw std::bad_alloc();
        const size_t n = static_cast<size_t>(*size);
        // The mark decides where the bytes go, so it is read first.
        unsigned char head[3];
        const size_t headLen = file.Read(head, n < 3 ? n : 3);
        TRawText raw = RawTextFor(MarkOf(head, headLen), n, layout);
        std::memcpy(raw.bytes, head, headLen);
        const size_t got = headLen + file.Read(raw.bytes + headLen, n - headLen);
        unsigned char probe;
        if (got < n || file.Read(&probe, 1) == 0) {
            raw.size = got;  // a file that shrank meanwhile ends where its bytes end
            return raw;
        }
        // The file grew while it was read: take the rest the slow way.
        std::string all(reinterpret_cast<char*>(raw.bytes), got);
        all.push_back(static_cast<char>(probe));
        ReadRest(file, all);
        return RawBytes(all, layout);
    }
    // A pipe, a device or a file that tells no size: read to its end.
    std::string all;
    ReadRest(file, all);
    return RawBytes(all, layout);
}

std::string ReadFileBytes(const std::filesystem::path& path, size_t room) {
    platform::TInputFile file(path);
    return ReadAll(file, static_cast<size_t>(file.Size().value_or(0)), room);
}

TDecodedText ReadDecodedFile(const std::filesystem::path& path) { return Decode(ReadRawFile(path)); }

std::u16string DecodeText(std::string_view bytes) { return std::u16string(TextBeforeNul(DecodeBytes(bytes).View())); }

}  // namespace dizevar::detail

namespace dizevar {

std::filesystem::path PathFromText(std::u16string_view path) { return platform::PathFromText(path); }

std::u16string DecodeTextBytes(std::string_view bytes) { return std::u16string(detail::DecodeBytes(bytes).View()); }

std::u16string ReadTextFile(const std::filesystem::path& path) {
    return std::u16string(detail::TextBeforeNul(detail::ReadDecodedFile(path).View()));
}

}  // namespace dizevar
