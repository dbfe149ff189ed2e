// The benchmark's corpus: generated INI files of fixed shapes, the same
// bytes on every run, each with what a correct load must find in it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// A shape: `sections` sections of `entries` entries each, values of
// `valueMin` to `valueMax` characters.
struct TShape {
    std::string name;
    int sections;
    int entries;
    int valueMin;
    int valueMax;
};

// What a load of a corpus file must give.
struct TContent {
    int64_t sections = 0;
    int64_t entries = 0;
    uint64_t checksum = 0;  // ValueSum of every value

    friend bool operator==(const TContent&, const TContent&) = default;
};

// One generated file.
struct TCorpusFile {
    TShape shape;
    bool utf16;  // UTF-16LE with its mark, else ASCII
    std::filesystem::path path;
    uint64_t bytes = 0;
    int64_t lines = 0;
    TContent content;
};

// The shapes: wide, deep and long of about 50 MB, and a 1 MB one.
std::vector<TShape> Shapes(bool quick);

// Writes every shape, ASCII and UTF-16LE, into `folder` unless a file of
// the right size is already there. CR LF line ends.
std::vector<TCorpusFile> MakeCorpus(const std::filesystem::path& folder, bool quick);

// The checksum term of one value: FNV-1a over its code units.
template <class Unit>
uint64_t ValueSum(const Unit* p, size_t n) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<uint16_t>(p[i])) * 0x100000001B3ull;
    return h;
}

}  // namespace bench
