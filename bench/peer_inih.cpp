/*
 * Measures inih's parser alone. ini_parse calls OnEntry for each entry, and OnEntry only counts
 * sections and entries and sums the values into a TCounts shared by the peer's lambdas.
 */
#include <ini.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "peer.h"

namespace bench {

namespace {

struct TCounts {
    TContent content;
    std::string section;
};

// Counts what the parser hands over; a new section is a change of name.
int OnEntry(void* user, const char* section, const char* /*name*/, const char* value) {
    auto* c = static_cast<TCounts*>(user);
    // A section is counted at its first entry and at each change of name, so a section with no
    // entries is never counted.
    if (c->content.entries == 0 || c->section != section) {
        c->section = section;
        ++c->content.sections;
    }
    ++c->content.entries;
    c->content.checksum += ValueSum(reinterpret_cast<const unsigned char*>(value), std::strlen(value));
    // A non-zero return tells ini_parse to go on.
    return 1;
}

}  // namespace

TPeer InihPeer() {
    auto counts = std::make_shared<TCounts>();
    TPeer p;
    p.name = "inih (parse only)";
    p.maxLine = INI_MAX_LINE;
    p.load = [counts](const std::string& path) {
        *counts = TCounts{};
        // Counts are reset before parsing, so a reload does not add to the last file's totals.
        if (ini_parse(path.c_str(), OnEntry, counts.get()) != 0) throw std::runtime_error("inih cannot parse " + path);
    };
    p.content = [counts] { return counts->content; };
    p.clear = [counts] { *counts = TCounts{}; };
    return p;
}

}  // namespace bench
