// The contenders of the benchmark. Each is a set of operations; what a
// contender cannot do is left empty and shows as "n/a" in the table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "corpus.h"
#include "dizevar/ini_reading.h"

namespace bench {

// A lookup: a section and an ident.
struct TQuery {
    std::u16string section;
    std::u16string ident;
};

struct TPeer {
    std::string name;
    bool readsUtf16 = false;
    size_t maxLine = 0;  // the longest line it reads whole; 0: no limit
    // Loads the file into the contender's own memory, dropping what it held.
    std::function<void(const std::string& path)> load;
    // What the last load (or the writes) left: counts and the value checksum.
    std::function<TContent()> content;
    // Drops everything it holds.
    std::function<void()> clear;
    // Lookups on what was loaded; each returns a checksum of its answers
    // (hits counted, values summed), the same for every correct contender.
    std::function<uint64_t(const std::vector<TQuery>&)> sectionExists;
    std::function<uint64_t(const std::vector<TQuery>&)> identExists;
    std::function<uint64_t(const std::vector<TQuery>&)> readString;
    // Writes `value` under every query, in order, into an empty store.
    std::function<void(const std::vector<TQuery>&, const std::u16string& value)> write;
    // Saves what it holds to `path`.
    std::function<void(const std::string& path)> save;
};

// One read() of the whole file and a memchr per line: what any loader must
// at least do. Its content counts lines as entries.
TPeer FloorPeer();
// TZemDIZEvar, its file read in `reading` (ReadINI; LoadINI for the exact one);
// with listEverySection, its load also lists the entries of every section,
// which the store otherwise does on a section's first use.
TPeer StorePeer(dizevar::TIniReading reading = dizevar::TIniReading::Exact, bool listEverySection = false);
// SimpleIni's CSimpleIniCaseW: names compared exactly, like ours.
TPeer SimpleIniPeer();
// inih: the parser alone, storing nothing.
TPeer InihPeer();

}  // namespace bench
