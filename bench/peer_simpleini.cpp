// SimpleIni as Debian builds it: wide texts through ICU, as UTF-16 units.
#define SI_CONVERT_ICU
#include <SimpleIni.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "peer.h"

namespace bench {

namespace {

// Counts units up to the terminating zero.
size_t Length(const UChar* s) {
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

// The same 16-bit units, seen as ICU's UChar.
const UChar* U(const std::u16string& s) { return reinterpret_cast<const UChar*>(s.c_str()); }

}  // namespace

TPeer SimpleIniPeer() {
    // A pointer to a replaceable object, shared by every lambda, so fresh() swaps in a new empty
    // CSimpleIniCaseW for all of them at once.
    auto ini = std::make_shared<std::unique_ptr<CSimpleIniCaseW>>();
    auto fresh = [ini] { *ini = std::make_unique<CSimpleIniCaseW>(); };
    fresh();
    TPeer p;
    p.name = "SimpleIni (CSimpleIniCaseW)";
    p.load = [ini, fresh](const std::string& path) {
        // Each load starts from an empty object, so no entries from a previous file remain.
        fresh();
        if ((*ini)->LoadFile(path.c_str()) < 0) throw std::runtime_error("SimpleIni cannot load " + path);
    };
    p.content = [ini] {
        TContent c;
        CSimpleIniCaseW::TNamesDepend sections;
        (*ini)->GetAllSections(sections);
        for (const auto& s : sections) {
            ++c.sections;
            // Each name comes from GetAllSections, so GetSection looks up a section that is there.
            const CSimpleIniCaseW::TKeyVal* keys = (*ini)->GetSection(s.pItem);
            for (const auto& kv : *keys) {
                ++c.entries;
                c.checksum += ValueSum(kv.second, Length(kv.second));
            }
        }
        return c;
    };
    p.clear = fresh;
    p.sectionExists = [ini](const std::vector<TQuery>& qs) {
        uint64_t hits = 0;
        // SectionExists gives a bool, adding 0 or 1 per query.
        for (const TQuery& q : qs) hits += (*ini)->SectionExists(U(q.section));
        return hits;
    };
    p.identExists = [ini](const std::vector<TQuery>& qs) {
        uint64_t hits = 0;
        for (const TQuery& q : qs) hits += (*ini)->KeyExists(U(q.section), U(q.ident));
        return hits;
    };
    p.readString = [ini](const std::vector<TQuery>& qs) {
        uint64_t sum = 0;
        for (const TQuery& q : qs) {
            // A copy, as ReadString hands out.
            const UChar* v = (*ini)->GetValue(U(q.section), U(q.ident));
            // Absent (null) and empty values add nothing, matching the store's peer, which skips
            // empty strings.
            if (v && *v) {
                const std::u16string copy(reinterpret_cast<const char16_t*>(v), Length(v));
                sum += ValueSum(copy.data(), copy.size());
            }
        }
        return sum;
    };
    p.write = [ini, fresh](const std::vector<TQuery>& qs, const std::u16string& value) {
        // Writes go into a fresh object in query order; a negative SetValue result is an error.
        fresh();
        for (const TQuery& q : qs)
            if ((*ini)->SetValue(U(q.section), U(q.ident), U(value)) < 0)
                throw std::runtime_error("SimpleIni SetValue");
    };
    p.save = [ini](const std::string& path) {
        // false: no byte-order mark is written.
        if ((*ini)->SaveFile(path.c_str(), false) < 0) throw std::runtime_error("SimpleIni cannot save " + path);
    };
    return p;
}

}  // namespace bench
