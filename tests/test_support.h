// Helpers shared by the store tests: a scratch folder, files of given bytes,
// UTF-16 file contents, and a printable form of a store to compare against.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

#include "dizevar/utf.h"
#include "dizevar/zem_dizevar.h"

namespace dizevar::testing {

// A fresh folder, removed with everything in it after the test.
class ScratchDir {
public:
    // create_directory() fails for a name that is taken, so each folder is new.
    ScratchDir() {
        const std::filesystem::path temp = std::filesystem::temp_directory_path();
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = temp / ("dizevar-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(path_)) return;
        }
        throw std::runtime_error("no new scratch folder in " + temp.string());
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How many files and folders `folder` holds (not counting what is in them).
inline size_t EntriesIn(const std::filesystem::path& folder) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

enum class ByteOrder { LittleEndian, BigEndian };

// `text` as the bytes of a UTF-16 file with its mark, each code unit as it
// is (lone surrogates too).
inline std::string Utf16File(std::u16string_view text, ByteOrder order = ByteOrder::LittleEndian) {
    const bool bigEndian = order == ByteOrder::BigEndian;
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    }
    return bytes;
}

// A path as the store's text. Windows paths are UTF-16 already; elsewhere
// they are UTF-8 bytes.
inline std::u16string U16(const std::filesystem::path& p) {
#ifdef _WIN32
    return std::u16string(p.native().begin(), p.native().end());
#else
    return *Utf8ToUtf16(p.string());
#endif
}

// A path as UTF-8, the way the store's messages show it.
inline std::string Utf8(const std::filesystem::path& p) { return Utf16ToUtf8(U16(p)); }

// One line per section, "[name]", then one line per entry, "  <ident>=<value>"
// with each text in angle brackets, so that empty texts and blanks show.
inline std::string Dump(const TZemDIZEvar& store) {
    std::string out;
    for (int32_t i = 0; i < store.SectionCount(); ++i) {
        TSection s = store.Section(i);
        out += "[" + Utf16ToUtf8(s.name) + "]\n";
        for (const TIdentPair& e : s.idents) out += "  <" + Utf16ToUtf8(e[0]) + ">=<" + Utf16ToUtf8(e[1]) + ">\n";
    }
    return out;
}

// Loads `bytes` from a file into a fresh store and dumps it.
inline std::string LoadDump(const std::string& bytes) {
    ScratchDir dir;
    WriteBytes(dir / "in.ini", bytes);
    TZemDIZEvar store(nullptr);
    store.LoadINI(U16(dir / "in.ini"));
    return Dump(store);
}

}  // namespace dizevar::testing
