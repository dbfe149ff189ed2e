#include "dizevar/text_reader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dizevar/errors.h"
#include "dizevar/utf.h"
#include "file_error.h"

namespace dizevar {

namespace {

// Windows-1252 for 0x80..0x9F; the five bytes it leaves undefined map to
// the C1 controls of the same number, so no byte is lost.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::u16string DecodeCp1252(std::string_view bytes) {
    std::u16string out(bytes.size(), u'\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : static_cast<char16_t>(b);
    }
    return out;
}

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string out(bytes.size() / 2, u'\0');
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned hi = p[2 * i + (bigEndian ? 0 : 1)];
        unsigned lo = p[2 * i + (bigEndian ? 1 : 0)];
        out[i] = static_cast<char16_t>((hi << 8) | lo);
    }
    return out;
}

bool StartsWith(std::string_view bytes, std::string_view mark) {
    return bytes.substr(0, mark.size()) == mark;
}

// Reads from `fd` to its end; `sizeHint` is what fstat said.
bool ReadAll(int fd, size_t sizeHint, std::string& out) {
    out.resize(sizeHint + 1);  // one more byte tells whether the file grew
    size_t used = 0;
    for (;;) {
        if (used == out.size()) out.resize(out.size() * 2 + 4096);
        ssize_t got = ::read(fd, out.data() + used, out.size() - used);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) break;
        used += static_cast<size_t>(got);
    }
    out.resize(used);
    return true;
}

}  // namespace

std::filesystem::path PathFromText(std::u16string_view path) {
    return std::filesystem::path(Utf16ToUtf8(path));
}

std::u16string DecodeText(std::string_view bytes) {
    std::u16string text;
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        text = Utf8ToUtf16(bytes.substr(3)).value_or(std::u16string());
    } else if (StartsWith(bytes, "\xFF\xFE")) {
        text = DecodeUtf16(bytes.substr(2), false);
    } else if (StartsWith(bytes, "\xFE\xFF")) {
        text = DecodeUtf16(bytes.substr(2), true);
    } else if (auto utf8 = Utf8ToUtf16(bytes)) {
        text = std::move(*utf8);
    } else {
        text = DecodeCp1252(bytes);
    }
    if (size_t nul = text.find(u'\0'); nul != std::u16string::npos) text.resize(nul);
    return text;
}

std::u16string ReadTextFile(const std::filesystem::path& path) {
    auto fail = [&](int errnum) -> EFOpenError {
        return EFOpenError(detail::FileErrorMessage("open", path, errnum));
    };
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw fail(errno);
    struct stat st {};
    std::string bytes;
    int err = 0;
    if (::fstat(fd, &st) != 0) {
        err = errno;
    } else if (S_ISDIR(st.st_mode)) {
        err = EISDIR;
    } else if (!ReadAll(fd, S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) : 0, bytes)) {
        err = errno;
    }
    ::close(fd);
    if (err != 0) throw fail(err);
    return DecodeText(bytes);
}

std::vector<std::u16string> SplitLines(std::u16string_view text) {
    std::vector<std::u16string> lines;
    ForEachLine(text, [&](std::u16string_view line) { lines.emplace_back(line); });
    return lines;
}

}  // namespace dizevar
