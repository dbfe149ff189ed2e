/*
 * Builds the benchmark's INI files from a small seeded generator, so every machine and run gets
 * the same bytes. Generate writes one shape's ASCII text and, as it writes, counts sections, lines
 * and the checksum of every value. ToUtf16Le widens that text for the second encoding. MakeCorpus
 * calls both for each shape from Shapes, and writes a file only when none of the expected size is
 * already there.
 */
#include "corpus.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace bench {

namespace {

// xorshift64*: the same numbers on every machine.
struct TRandom {
    uint64_t s;
    uint64_t Next() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 0x2545F4914F6CDD1Dull;
    }
    // Inclusive range: Between(11, 20) is 11 plus Next() % 10, which gives 11 to 20.
    int Between(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
};

// The ASCII text of a shape, and what a load of it must find.
std::string Generate(const TShape& shape, TContent& content, int64_t& lines) {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.";
    // Seeded from the shape's name, so each shape has its own sequence and gets the same one on
    // every run.
    TRandom rng{0x9E3779B97F4A7C15ull ^ ValueSum(shape.name.data(), shape.name.size())};
    std::string text;
    // Room for the whole text: at most valueMax + 16 bytes per entry (7 for "k00000=", 2 for CR
    // LF), and 24 per section for its 17-byte header and its blank line.
    text.reserve(static_cast<size_t>(shape.sections) *
                 (static_cast<size_t>(shape.entries) * (static_cast<size_t>(shape.valueMax) + 16) + 24));
    content = {};
    lines = 0;
    char buf[64];
    for (int s = 0; s < shape.sections; ++s) {
        std::snprintf(buf, sizeof buf, "[section%06d]\r\n", s);
        text += buf;
        ++content.sections;
        ++lines;
        for (int e = 0; e < shape.entries; ++e) {
            std::snprintf(buf, sizeof buf, "k%05d=", e);
            text += buf;
            const size_t at = text.size();
            const int len = rng.Between(shape.valueMin, shape.valueMax);
            for (int k = 0; k < len; ++k) text += kChars[rng.Next() % 64];
            // The term is taken over the ASCII bytes. ValueSum widens each unit to 16 bits, so the
            // UTF-16 file's values give the same checksum.
            content.checksum += ValueSum(text.data() + at, static_cast<size_t>(len));
            text += "\r\n";
            ++content.entries;
            ++lines;
        }
        // A blank line ends each section and counts as a line but not as an entry, so a section of
        // 40 entries adds 42 lines.
        text += "\r\n";
        ++lines;
    }
    return text;
}

std::string ToUtf16Le(const std::string& ascii) {
    // A little-endian byte-order mark, then each byte followed by a zero byte; this is right only
    // for bytes below 0x80, which is all Generate writes.
    std::string out = "\xFF\xFE";
    out.reserve(2 + 2 * ascii.size());
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

}  // namespace

std::vector<TShape> Shapes(bool quick) {
    // Sizes near 1 MB and 50 MB: header and blank line, then per entry
    // "k00000=" (7), the value and CR LF.
    std::vector<TShape> shapes = {{"small", 1000, 40, 11, 20}};
    // Quick runs keep only the 1 MB shape. For "deep", 10 × 100,000 entries of 7 + 41 (mean value)
    // + 2 bytes come to about 50 MB.
    if (!quick) {
        shapes.push_back({"wide", 50000, 40, 11, 20});
        shapes.push_back({"deep", 10, 100000, 31, 51});
        shapes.push_back({"long", 1000, 100, 471, 511});
    }
    return shapes;
}

std::vector<TCorpusFile> MakeCorpus(const std::filesystem::path& folder, bool quick) {
    std::filesystem::create_directories(folder);
    std::vector<TCorpusFile> files;
    for (const TShape& shape : Shapes(quick)) {
        TContent content;
        int64_t lines = 0;
        const std::string ascii = Generate(shape, content, lines);
        for (bool utf16 : {false, true}) {
            TCorpusFile f;
            f.shape = shape;
            f.utf16 = utf16;
            f.path = folder / (shape.name + (utf16 ? "-utf16le.ini" : ".ini"));
            const std::string bytes = utf16 ? ToUtf16Le(ascii) : ascii;
            f.bytes = bytes.size();
            f.lines = lines;
            f.content = content;
            std::error_code ec;
            // Only the size is compared. A failed stat makes file_size return an error value that
            // fails the comparison, so the file is rewritten.
            if (std::filesystem::file_size(f.path, ec) != bytes.size() || ec) {
                std::ofstream out(f.path, std::ios::binary | std::ios::trunc);
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                if (!out) throw std::runtime_error("cannot write " + f.path.string());
            }
            files.push_back(std::move(f));
        }
    }
    return files;
}

}  // namespace bench
