/*
 * Wraps the DIZEvar store as a benchmark peer. All its lambdas share one replaceable TZemDIZEvar,
 * and load, clear and write each start from a new one. Load reads the file with LoadINI for the
 * exact reading, or with ReadINI otherwise. It can then walk every section to do the listing a
 * first use would do. Content, the lookups and save then run on whatever was loaded or written.
 */
#include <algorithm>
#include <memory>

#include "dizevar/text_reader.h"
#include "dizevar/zem_dizevar.h"
#include "peer.h"

namespace bench {

TPeer StorePeer(dizevar::TIniReading reading, bool listEverySection) {
    auto store = std::make_shared<std::unique_ptr<dizevar::TZemDIZEvar>>();
    auto fresh = [store] { *store = std::make_unique<dizevar::TZemDIZEvar>(nullptr); };
    fresh();
    TPeer p;
    p.name = reading == dizevar::TIniReading::Exact ? "DIZEvar store" : "DIZEvar store, common reading";
    if (listEverySection) p.name += ", every section listed";
    p.readsUtf16 = true;
    p.load = [store, fresh, reading, listEverySection](const std::string& path) {
        fresh();
        // Each path char becomes one UTF-16 unit, which is right for ASCII paths.
        const std::u16string file(path.begin(), path.end());
        if (reading == dizevar::TIniReading::Exact)
            (*store)->LoadINI(file);
        else
            dizevar::ReadINI(**store, file, reading);
        if (!listEverySection) return;
        // Each section's ident count lists its entries (and the first
        // builds the index of names): the work of a load that leaves no
        // section for its first use. The corpus names each section once.
        const std::u16string names = (*store)->SectionsToString();
        // Names are split at CR. e falls back to the end when no CR is left, and b <= size lets
        // the last name run. For "a\rb" the views are "a" and "b", then b = 4 ends the loop.
        for (size_t b = 0; b <= names.size();) {
            const size_t e = std::min(names.find(u'\r', b), names.size());
            (*store)->IdentCount(std::u16string_view(names).substr(b, e - b));
            b = e + 1;
        }
    };
    p.content = [store] {
        TContent c;
        const auto& s = **store;
        c.sections = s.SectionCount();
        for (int32_t i = 0; i < s.SectionCount(); ++i) {
            const dizevar::TSection sec = s.Section(i);
            c.entries += static_cast<int64_t>(sec.idents.size());
            // e[1] is summed as the entry's value. Since ValueSum takes 16-bit units, the result
            // matches the corpus checksum.
            for (const auto& e : sec.idents) c.checksum += ValueSum(e[1].data(), e[1].size());
        }
        return c;
    };
    p.clear = fresh;
    p.sectionExists = [store](const std::vector<TQuery>& qs) {
        uint64_t hits = 0;
        // A found section or ident gives an index of 0 or more, and a negative result is a miss.
        for (const TQuery& q : qs) hits += (*store)->SectionExists(q.section) >= 0;
        return hits;
    };
    p.identExists = [store](const std::vector<TQuery>& qs) {
        uint64_t hits = 0;
        for (const TQuery& q : qs) hits += (*store)->IdentExists(q.section, q.ident) >= 0;
        return hits;
    };
    p.readString = [store](const std::vector<TQuery>& qs) {
        uint64_t sum = 0;
        for (const TQuery& q : qs) {
            const std::u16string v = (*store)->ReadString(q.section, q.ident);
            // Empty answers are skipped, as in the SimpleIni peer.
            if (!v.empty()) sum += ValueSum(v.data(), v.size());
        }
        return sum;
    };
    p.write = [store, fresh](const std::vector<TQuery>& qs, const std::u16string& value) {
        fresh();
        // Writes go into a fresh store, in query order.
        for (const TQuery& q : qs) (*store)->WriteString(q.section, q.ident, value);
    };
    p.save = [store](const std::string& path) { (*store)->SaveINI(std::u16string(path.begin(), path.end())); };
    return p;
}

}  // namespace bench
