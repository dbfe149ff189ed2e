// Queries and updates on what the store holds: counts, lookups by exact
// name with the last occurrence winning, joined name lists, reading and
// writing values, whole sections by position.
#include <gtest/gtest.h>

#include "test_support.h"

using namespace dizevar;
using namespace dizevar::testing;

namespace {

// Builds a store section by section, as a load would.
TZemDIZEvar& Fill(TZemDIZEvar& store, const std::vector<TSection>& sections) {
    // The first loop creates one throwaway section per wanted section, so the store has a position
    // for each one before SetSection runs. SetSection refuses a position past the end, as
    // PositionsOutsideTheStoreAreRefused shows. The \x01 prefix and the letter 'A'+i keep the
    // throwaway names distinct, because a repeated name would reuse a section instead of adding
    // one.
    for (size_t i = 0; i < sections.size(); ++i) {
        store.WriteString(u"\x01placeholder" + std::u16string(1, char16_t(u'A' + i)), u"", u"");
    }
    // Overwriting by position is the only way these tests get repeated section names or repeated
    // idents. WriteString on a name that already exists updates it and never adds a second one.
    for (size_t i = 0; i < sections.size(); ++i) store.SetSection(static_cast<int32_t>(i), sections[i]);
    return store;
}

TEST(Store, ANewStoreIsEmptyFromEitherConstructor) {
    TZemDIZEvar layout(nullptr);
    // This constructor is given a path, yet it still reports an empty FilePath and holds no
    // sections. Only its AutoSave flag differs from the other one.
    TZemDIZEvar declared(nullptr, u"/some/file.ini", true);
    for (TZemDIZEvar* store : {&layout, &declared}) {
        EXPECT_EQ(store->SectionCount(), 0);
        // The empty name gets no special treatment here: it simply matches nothing yet. ReadString
        // of a missing entry returns the empty string rather than failing.
        for (std::u16string_view name : {u"", u"a"}) {
            EXPECT_EQ(store->SectionExists(name), -1);
            EXPECT_EQ(store->IdentCount(name), 0);
            EXPECT_EQ(store->IdentExists(name, u""), -1);
            EXPECT_EQ(store->IdentsToString(name), u"");
            EXPECT_EQ(store->ReadString(name, u"k"), u"");
        }
        EXPECT_EQ(store->SectionsToString(), u"");
        EXPECT_EQ(store->FilePath(), u"");
    }
    EXPECT_FALSE(layout.AutoSave());
    EXPECT_TRUE(declared.AutoSave());
}

TEST(Store, WriteStringOnAnEmptyStoreMakesSectionAndEntry) {
    TZemDIZEvar store(nullptr);
    // One call on an empty store creates the section and its entry together.
    store.WriteString(u"s", u"k", u"v");
    EXPECT_EQ(store.SectionCount(), 1);
    EXPECT_EQ(store.IdentCount(u"s"), 1);
    EXPECT_EQ(store.IdentExists(u"s", u"k"), 0);
    EXPECT_EQ(store.ReadString(u"s", u"k"), u"v");
    EXPECT_EQ(store.SectionsToString(), u"s");
}

TEST(Store, WriteStringReplacesInPlaceAndAppendsWhatIsMissing) {
    TZemDIZEvar store(nullptr);
    store.WriteString(u"a", u"x", u"1");
    store.WriteString(u"a", u"y", u"2");
    store.WriteString(u"b", u"z", u"3");
    store.WriteString(u"a", u"x", u"changed");  // existing: value only
    store.WriteString(u"a", u"w", u"4");        // new ident in a section that is not the last
    store.WriteString(u"A", u"x", u"5");        // other case: a new section at the end
    // The Dump shows three rules. A replaced entry keeps its position. A new ident goes to the end
    // of its own section even when that section is not the last. Section names match
    // case-sensitively, so "A" became a third section.
    EXPECT_EQ(Dump(store),
              "[a]\n  <x>=<changed>\n  <y>=<2>\n  <w>=<4>\n"
              "[b]\n  <z>=<3>\n"
              "[A]\n  <x>=<5>\n");
}

TEST(Store, NamesAreComparedExactly) {
    TZemDIZEvar store(nullptr);
    store.WriteString(u"Sec", u"Key", u"v");
    // An empty section name and an empty ident are ordinary names: they land as section 1 and
    // entry 0 and are found by exact match.
    store.WriteString(u"", u"", u"empty");
    const std::u16string_view otherSections[] = {u"sec", u"SEC", u" Sec", u"Sec ", u"Se"};
    for (auto name : otherSections) EXPECT_EQ(store.SectionExists(name), -1) << Utf16ToUtf8(name);
    const std::u16string_view otherIdents[] = {u"key", u" Key", u"Key ", u"Ke"};
    for (auto ident : otherIdents) EXPECT_EQ(store.IdentExists(u"Sec", ident), -1) << Utf16ToUtf8(ident);
    EXPECT_EQ(store.SectionExists(u""), 1);
    EXPECT_EQ(store.IdentExists(u"", u""), 0);
    EXPECT_EQ(store.ReadString(u"", u""), u"empty");
}

TEST(Store, RepeatedIdentsInOneSectionTheLaterWins) {
    TZemDIZEvar store(nullptr);
    Fill(store, {{u"s", {{u"k", u"1"}, {u"j", u"x"}, {u"k", u"2"}}}});
    // IdentExists returns the later k at index 2, not the first at index 0.
    EXPECT_EQ(store.IdentExists(u"s", u"k"), 2);
    EXPECT_EQ(store.ReadString(u"s", u"k"), u"2");
    // IdentsToString lists every ident in order, duplicates included, separated by CR.
    EXPECT_EQ(store.IdentsToString(u"s"), u"k\rj\rk");
    // The write updates the later k and leaves k=1 as it was.
    store.WriteString(u"s", u"k", u"3");
    EXPECT_EQ(Dump(store), "[s]\n  <k>=<1>\n  <j>=<x>\n  <k>=<3>\n");
}

TEST(Store, RepeatedSectionNamesTheLaterWins) {
    TZemDIZEvar store(nullptr);
    // Positions 0, 1, 2 are named s, t, s, so the later s shadows the first.
    Fill(store, {{u"s", {{u"a", u"1"}, {u"b", u"2"}, {u"c", u"3"}}}, {u"t", {}}, {u"s", {{u"b", u"9"}}}});
    EXPECT_EQ(store.SectionExists(u"s"), 2);
    // The count is the single entry of the later s, not the three entries of the first.
    EXPECT_EQ(store.IdentCount(u"s"), 1);
    EXPECT_EQ(store.IdentsToString(u"s"), u"b");
    EXPECT_EQ(store.SectionsToString(), u"s\rt\rs");
    // Section by position still reaches the shadowed first s with all three of its entries.
    EXPECT_EQ(store.Section(0).idents.size(), 3u);
    // Only the last section of the name is searched: the idents a and c of
    // the first never stand for an entry of the last.
    EXPECT_EQ(store.IdentExists(u"s", u"b"), 0);
    EXPECT_EQ(store.IdentExists(u"s", u"c"), -1);
    EXPECT_EQ(store.ReadString(u"s", u"c"), u"");
    // The new c is appended to the later s, so c now appears once in each of the two s sections.
    store.WriteString(u"s", u"c", u"new");
    EXPECT_EQ(Dump(store), "[s]\n  <a>=<1>\n  <b>=<2>\n  <c>=<3>\n[t]\n[s]\n  <b>=<9>\n  <c>=<new>\n");
}

TEST(Store, SectionsToStringPutsOneCRBetweenNames) {
    struct Case {
        std::vector<std::u16string> names;
        std::u16string joined;
    } cases[] = {
        {{u"a", u"b", u"c"}, u"a\rb\rc"},
        {{u"a"}, u"a"},
        {{u"a", u"", u"c"}, u"a\r\rc"},
        {{u"", u"b"}, u"\rb"},
        {{u"a", u""}, u"a\r"},
    };
    for (const Case& c : cases) {
        TZemDIZEvar store(nullptr);
        // The \x02 suffix keeps even empty or repeated names distinct while filling; SetSection
        // then gives back the real names. For example, {a, "", c} is filled as a\x02, \x02, c\x02
        // and then renamed to a, "", c.
        for (const auto& n : c.names) store.WriteString(n + u"\x02", u"", u"");  // distinct while filling
        for (size_t i = 0; i < c.names.size(); ++i) store.SetSection(int32_t(i), {c.names[i], {}});
        // A CR goes only between names. An empty first or last name therefore shows as a leading
        // or trailing CR, and a single name has none.
        EXPECT_EQ(store.SectionsToString(), c.joined);
    }
}

TEST(Store, ASectionWithoutEntriesAndAnEntryWithoutValue) {
    TZemDIZEvar store(nullptr);
    Fill(store, {{u"empty", {}}, {u"s", {{u"k", u""}}}});
    EXPECT_EQ(store.IdentCount(u"empty"), 0);
    EXPECT_EQ(store.IdentsToString(u"empty"), u"");
    // A section with no entries has no empty ident either, so the result is -1, not 0.
    EXPECT_EQ(store.IdentExists(u"empty", u""), -1);
    EXPECT_EQ(store.ReadString(u"empty", u""), u"");
    EXPECT_EQ(store.ReadString(u"s", u"k"), u"");  // the same as a missing entry...
    EXPECT_EQ(store.IdentExists(u"s", u"k"), 0);   // ...which IdentExists tells apart
    EXPECT_EQ(store.IdentExists(u"s", u"missing"), -1);
}

TEST(Store, SectionCopiesInAndOut) {
    TZemDIZEvar store(nullptr);
    Fill(store, {{u"a", {{u"k", u"v"}}}, {u"b", {}}});
    TSection copy = store.Section(0);
    // Section returned a copy, so editing it leaves the stored value untouched.
    copy.idents[0][1] = u"changed in the copy";
    EXPECT_EQ(store.ReadString(u"a", u"k"), u"v");

    TSection assigned{u"b", {{u"x", u"1"}}};
    // SetSection keeps its own copy, so renaming `assigned` afterwards does not reach the store.
    store.SetSection(0, assigned);
    assigned.name = u"changed after";
    EXPECT_EQ(store.Section(0), (TSection{u"b", {{u"x", u"1"}}}));
    EXPECT_EQ(store.SectionCount(), 2);
    // After position 0 is renamed to b, two sections carry that name, and the lookup answers with
    // position 1.
    EXPECT_EQ(store.SectionExists(u"b"), 1);  // the later of the two names
    EXPECT_EQ(store.SectionExists(u"a"), -1);
}

TEST(Store, PositionsOutsideTheStoreAreRefused) {
    TZemDIZEvar store(nullptr);
    EXPECT_THROW(store.Section(0), std::out_of_range);
    store.WriteString(u"s", u"k", u"v");
    // -1 and 1 sit just outside the single section. INT32_MAX and INT32_MIN check that the
    // extremes do not wrap around into range.
    for (int32_t index : {-1, 1, INT32_MAX, INT32_MIN}) {
        EXPECT_THROW(store.Section(index), std::out_of_range) << index;
        EXPECT_THROW(store.SetSection(index, {}), std::out_of_range) << index;
    }
    // The refused calls left the store exactly as it was.
    EXPECT_EQ(Dump(store), "[s]\n  <k>=<v>\n");
}

TEST(Store, NothingCallsOnUpdate) {
    ScratchDir dir;
    WriteBytes(dir / "in.ini", "[s]\nk=v\n");
    int calls = 0;
    TZemDIZEvar store(nullptr);
    // The handler is set, yet none of the load, write, SetSection or save calls below invokes it.
    store.OnUpdate = [&](TComponent*) { ++calls; };
    store.LoadINI(U16(dir / "in.ini"));
    store.WriteString(u"s", u"k", u"w");
    store.SetSection(0, {u"t", {}});
    store.SaveINI(u"");
    EXPECT_EQ(calls, 0);
}

TEST(Store, DestroyingAnAutoSaveStoreWritesNoFile) {
    ScratchDir dir;
    WriteBytes(dir / "in.ini", "[s]\nk=v\n");
    {
        TZemDIZEvar store(nullptr, U16(dir / "in.ini"), true);
        store.LoadINI(U16(dir / "in.ini"));
        store.WriteString(u"s", u"k", u"changed");
    }
    EXPECT_EQ(ReadBytes(dir / "in.ini"), "[s]\nk=v\n");
    // The folder still holds only in.ini, so the destructor neither rewrote it nor created any
    // other file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// Names are told apart by their exact code units: a lone half of a pair,
// the other half alone, both halves apart and the pair itself are five
// different names, each found, listed and read back as it was written.
TEST(Store, LoneSurrogatesAndPairsAreNamesOfTheirOwn) {
    const char16_t high = 0xD83D, low = 0xDE00;
    // The five names are: each half alone, the halves reversed, the real pair, and the pair split
    // by an x.
    const std::u16string names[] = {std::u16string(1, high), std::u16string(1, low), std::u16string({low, high}),
                                    std::u16string({high, low}), std::u16string({high, u'x', low})};
    TZemDIZEvar store(nullptr);
    // Each section and its ident share one name. The value is i+1 copies of the high half, so
    // every value differs and is itself made of lone surrogates.
    for (size_t i = 0; i < std::size(names); ++i) store.WriteString(names[i], names[i], std::u16string(i + 1, high));
    ASSERT_EQ(store.SectionCount(), 5);
    std::u16string all;
    for (size_t i = 0; i < std::size(names); ++i) {
        const int32_t at = static_cast<int32_t>(i);
        EXPECT_EQ(store.SectionExists(names[i]), at);
        EXPECT_EQ(store.IdentExists(names[i], names[i]), 0);
        EXPECT_EQ(store.ReadString(names[i], names[i]), std::u16string(i + 1, high));
        EXPECT_EQ(store.Section(at).name, names[i]);
        EXPECT_EQ(store.IdentsToString(names[i]), names[i]);
        // The expected joined list is built alongside, with a CR before every name but the first.
        all += (i ? u"\r" : u"") + names[i];
    }
    EXPECT_EQ(store.SectionsToString(), all);
}

}  // namespace
