// Const queries from several threads at once: the first lookups in a
// section list its entries and build its ident index, and threads that
// race to that first use must all get right answers; a document shared by threads answers each of
// them alike. Built a second time under ThreadSanitizer (make test-tsan),
// which reports any unguarded access.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "dizevar/ini_document.h"
#include "test_support.h"

using namespace dizevar;
using namespace dizevar::testing;

namespace {

constexpr int kThreads = 4;
constexpr int kSections = 8;
constexpr int kEntries = 20;  // enough for a section to be indexed, not walked

std::u16string Text(const std::string& s) { return *Utf8ToUtf16(s); }

// A loaded store of kSections sections "sN" of kEntries entries "kJ=vN.J",
// none of them looked up yet.
void LoadFresh(TZemDIZEvar& store, const ScratchDir& dir) {
    std::string ini;
    for (int s = 0; s < kSections; ++s) {
        ini += "[s" + std::to_string(s) + "]\r\n";
        for (int j = 0; j < kEntries; ++j)
            ini += "k" + std::to_string(j) + "=v" + std::to_string(s) + "." + std::to_string(j) + "\r\n";
    }
    WriteBytes(dir / "many.ini", ini);
    store.LoadINI(U16(dir / "many.ini"));
}

// Runs `query(thread)` on kThreads threads released at the same moment and
// returns how many answers were wrong.
template <class Query>
int RunTogether(Query query) {
    std::atomic<int> ready{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < kThreads) std::this_thread::yield();
            wrong.fetch_add(query(t));
        });
    for (std::thread& thread : threads) thread.join();
    return wrong.load();
}

}  // namespace

// Every thread asks for every ident of the same section, each starting at
// another entry, so that all of them reach the unlisted section and its
// unbuilt index together.
TEST(StoreThreads, ConcurrentLookupsInOneSectionAllAnswerRight) {
    ScratchDir dir;
    for (int round = 0; round < 20; ++round) {
        TZemDIZEvar store(nullptr);
        LoadFresh(store, dir);
        const int wrong = RunTogether([&](int t) {
            int bad = 0;
            for (int i = 0; i < kEntries; ++i) {
                const int j = (i + t * 5) % kEntries;
                const std::u16string ident = Text("k" + std::to_string(j));
                bad += store.IdentExists(u"s3", ident) != j;
                bad += store.ReadString(u"s3", ident) != Text("v3." + std::to_string(j));
            }
            bad += store.IdentExists(u"s3", u"absent") != -1;
            return bad;
        });
        EXPECT_EQ(wrong, 0) << "round " << round;
    }
}

// Threads that walk the sections in different orders list different
// sections and build their indexes at the same time, and also read through the whole-store queries.
TEST(StoreThreads, ConcurrentLookupsAcrossSectionsAllAnswerRight) {
    ScratchDir dir;
    TZemDIZEvar store(nullptr);
    LoadFresh(store, dir);
    const std::u16string sections = store.SectionsToString();
    const int wrong = RunTogether([&](int t) {
        int bad = 0;
        for (int i = 0; i < kSections; ++i) {
            const int s = t % 2 ? i : kSections - 1 - i;
            const std::u16string name = Text("s" + std::to_string(s));
            bad += store.IdentCount(name) != kEntries;
            for (int j = kEntries; j-- > 0;)
                bad += store.ReadString(name, Text("k" + std::to_string(j))) !=
                       Text("v" + std::to_string(s) + "." + std::to_string(j));
            bad += store.SectionsToString() != sections;
            bad += store.Section(s).idents.size() != kEntries;
        }
        return bad;
    });
    EXPECT_EQ(wrong, 0);
}

// One document shared by threads that ask it everything a const document
// answers, each in another order; repeated sections and idents make the
// last-wins and every-value answers differ from a plain walk.
TEST(StoreThreads, ConcurrentDocumentQueriesAllAnswerRight) {
    std::string ini;
    for (int s = 0; s < kSections; ++s) {
        ini += "[s" + std::to_string(s) + "]\n";
        for (int j = 0; j < kEntries; ++j) ini += "k" + std::to_string(j) + "=" + std::to_string(s * 100 + j) + "\n";
        ini += "list=a\nlist=b" + std::to_string(s) + "\n";
    }
    ini += "[s0]\nk0=last\n";
    const TIniDocument doc = TIniDocument::Parse(ini, TIniReading::Common);
    const std::vector<std::string> names = doc.SectionNames();  // "s0" once, first
    ASSERT_EQ(names.size(), static_cast<size_t>(kSections));
    const int wrong = RunTogether([&](int t) {
        int bad = 0;
        for (int round = 0; round < 50; ++round) {
            for (int i = 0; i < kSections; ++i) {
                const int s = t % 2 ? i : kSections - 1 - i;
                const std::string name = "s" + std::to_string(s);
                if (s == 0) {  // the last [s0] holds only k0
                    bad += doc.Get(name, "k0") != "last";
                    bad += doc.Has(name, "k1");
                    bad += !doc.GetAll(name, "list").empty();
                    bad += doc.Idents(name).size() != 1;
                    continue;
                }
                for (int j = 0; j < kEntries; ++j) {
                    const int k = (j + t * 3) % kEntries;
                    bad += doc.Get<int>(name, "k" + std::to_string(k)) != s * 100 + k;
                }
                bad += doc.GetOr(name, "absent", -1) != -1;
                bad += doc.GetAll(name, "list") != std::vector<std::string>{"a", "b" + std::to_string(s)};
                bad += doc.Idents(name).size() != static_cast<size_t>(kEntries) + 1;
            }
            bad += doc.SectionNames() != names;
            bad += doc.Sections().size() != static_cast<size_t>(kSections) + 1;
            size_t entries = 0;
            for (const TIniSection& section : doc.Sections()) entries += section.Entries().size();
            bad += entries != static_cast<size_t>(kSections) * (kEntries + 2) + 1;
        }
        return bad;
    });
    EXPECT_EQ(wrong, 0);
}
