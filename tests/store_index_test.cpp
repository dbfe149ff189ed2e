// The store finds sections and idents through indexes; these tests hold
// them against plain walks over every position, where the last match wins,
// through the changes that can leave an index stale: repeated and empty
// names, sections renamed by SetSection, entries appended by WriteString,
// values rewritten often enough to move the texts around.
#include <gtest/gtest.h>

#include <random>

#include "test_support.h"

using namespace dizevar;
using namespace dizevar::testing;

namespace {

// The store as plain lists, answering by walks.
struct Model {
    std::vector<TSection> sections;

    int32_t SectionExists(std::u16string_view name) const {
        int32_t r = -1;
        for (size_t i = 0; i < sections.size(); ++i)
            if (sections[i].name == name) r = static_cast<int32_t>(i);
        return r;
    }
    int32_t IdentExists(std::u16string_view name, std::u16string_view ident) const {
        int32_t c = SectionExists(name);
        if (c < 0) return -1;
        int32_t r = -1;
        const auto& idents = sections[static_cast<size_t>(c)].idents;
        for (size_t j = 0; j < idents.size(); ++j)
            if (idents[j][0] == ident) r = static_cast<int32_t>(j);
        return r;
    }
    void WriteString(std::u16string_view name, std::u16string_view ident, std::u16string_view value) {
        int32_t c = SectionExists(name);
        if (c < 0) {
            sections.push_back({std::u16string(name), {}});
            c = static_cast<int32_t>(sections.size() - 1);
        }
        int32_t j = IdentExists(name, ident);
        auto& idents = sections[static_cast<size_t>(c)].idents;
        if (j < 0)
            idents.push_back({std::u16string(ident), std::u16string(value)});
        else
            idents[static_cast<size_t>(j)][1] = value;
    }
};

// Every name the model knows, and some it does not, asked of both.
void ExpectSameAnswers(const TZemDIZEvar& store, const Model& model, const std::vector<std::u16string>& names,
                       const std::vector<std::u16string>& idents) {
    ASSERT_EQ(store.SectionCount(), static_cast<int32_t>(model.sections.size()));
    for (const auto& name : names) {
        ASSERT_EQ(store.SectionExists(name), model.SectionExists(name)) << Utf16ToUtf8(name);
        int32_t c = model.SectionExists(name);
        ASSERT_EQ(store.IdentCount(name),
                  c < 0 ? 0 : static_cast<int32_t>(model.sections[static_cast<size_t>(c)].idents.size()));
        for (const auto& ident : idents) {
            int32_t j = model.IdentExists(name, ident);
            ASSERT_EQ(store.IdentExists(name, ident), j) << Utf16ToUtf8(name) << " / " << Utf16ToUtf8(ident);
            ASSERT_EQ(store.ReadString(name, ident),
                      j < 0 ? u"" : model.sections[static_cast<size_t>(c)].idents[static_cast<size_t>(j)][1]);
        }
    }
    for (size_t i = 0; i < model.sections.size(); ++i)
        ASSERT_EQ(store.Section(static_cast<int32_t>(i)), model.sections[i]) << "section " << i;
}

std::u16string Name(std::mt19937& rng, int kinds) {
    int k = static_cast<int>(rng() % static_cast<unsigned>(kinds));
    return k == 0 ? u"" : u"n" + std::u16string(1, char16_t(u'0' + k));
}

TEST(StoreIndex, RandomChangesGiveTheAnswersOfTheWalks) {
    const std::vector<std::u16string> names = {u"", u"n1", u"n2", u"n3", u"n4", u"n5", u"N1", u"n1 "};
    std::vector<std::u16string> idents = {u"", u" ", u"x"};
    for (int k = 0; k < 30; ++k) idents.push_back(u"k" + std::u16string(1, char16_t(u'A' + k)));
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        TZemDIZEvar store(nullptr);
        Model model;
        for (int step = 0; step < 1500; ++step) {
            const unsigned op = rng() % 10;
            if (op < 7 || model.sections.empty()) {
                // Few names and many idents: sections repeat, grow past the
                // length from which they are indexed, and idents repeat.
                std::u16string name = Name(rng, 6);
                const std::u16string& ident = idents[rng() % idents.size()];
                std::u16string value = u"v" + std::u16string(rng() % 5, u'*') + char16_t(u'0' + step % 10);
                store.WriteString(name, ident, value);
                model.WriteString(name, ident, value);
            } else {
                // A whole section replaced: renamed (maybe to a name that
                // others bear), with repeated idents, or emptied.
                const int32_t i = static_cast<int32_t>(rng() % model.sections.size());
                TSection s = model.sections[static_cast<size_t>(i)];
                if (rng() % 2) s.name = Name(rng, 6);
                if (rng() % 3 == 0) s.idents.clear();
                for (unsigned n = rng() % 20; n > 0; --n) s.idents.push_back({idents[rng() % idents.size()], u"set"});
                store.SetSection(i, s);
                model.sections[static_cast<size_t>(i)] = s;
            }
            if (step % 50 == 49) ExpectSameAnswers(store, model, names, idents);
        }
        ExpectSameAnswers(store, model, names, idents);
    }
}

TEST(StoreIndex, RenamingTheLastOfARepeatedNameHandsItBack) {
    TZemDIZEvar store(nullptr);
    Model model;
    int32_t i = 0;
    for (const char16_t* name : {u"a", u"b", u"a", u"a"}) {
        // Made under a name of its own, then renamed by position, so that
        // a name comes to be borne more than once.
        store.WriteString(u"tmp" + std::u16string(1, char16_t(u'0' + i)), u"", u"");
        model.sections.push_back({name, {{u"i", name}}});
        store.SetSection(i, model.sections.back());
        ++i;
    }
    const std::vector<std::u16string> names = {u"a", u"b", u"c", u"tmp0"};
    const std::vector<std::u16string> idents = {u"i"};
    ExpectSameAnswers(store, model, names, idents);
    // The rename table: position, new name. Each step checks all answers.
    const std::vector<std::pair<int32_t, std::u16string>> renames = {
        {3, u"c"}, {2, u"c"}, {0, u"b"}, {1, u"a"}, {3, u"a"}, {1, u"c"}, {2, u"a"}, {0, u"a"},
    };
    for (const auto& [i, name] : renames) {
        SCOPED_TRACE(Utf16ToUtf8(name) + " at " + std::to_string(i));
        model.sections[static_cast<size_t>(i)].name = name;
        store.SetSection(i, model.sections[static_cast<size_t>(i)]);
        ExpectSameAnswers(store, model, names, idents);
    }
}

TEST(StoreIndex, LoadedRepeatsAndLongSectionsAreFoundAsWalked) {
    // A section long enough to be indexed, with the ident k repeated and an
    // entry with an empty ident; the name s repeated, and an empty name.
    std::string text = "[s]\r\nk=first\r\n[]\r\n=empty\r\n[s]\r\n";
    for (int j = 0; j < 40; ++j) text += "k" + std::to_string(j % 15) + "=" + std::to_string(j) + "\r\n";
    text += "k=last\r\nnoequals\r\n";
    ScratchDir dir;
    WriteBytes(dir / "in.ini", text);
    TZemDIZEvar store(nullptr);
    store.LoadINI(U16(dir / "in.ini"));
    Model model;
    for (int32_t i = 0; i < store.SectionCount(); ++i) model.sections.push_back(store.Section(i));
    ASSERT_EQ(model.sections.size(), 3u);
    std::vector<std::u16string> idents = {u"k", u"", u"noequals", u"k14", u"k15"};
    for (int j = 0; j < 15; ++j) idents.push_back(u"k" + *Utf8ToUtf16(std::to_string(j)));
    const std::vector<std::u16string> names = {u"s", u"", u"t"};
    ExpectSameAnswers(store, model, names, idents);
    EXPECT_EQ(store.ReadString(u"s", u"k"), u"last");
    EXPECT_EQ(store.ReadString(u"s", u"k3"), u"33");
    EXPECT_EQ(store.ReadString(u"s", u""), u"noequals");

    // Appends after the load go to the index of the long section.
    for (const char16_t* ident : {u"k3", u"new", u"k"}) {
        store.WriteString(u"s", ident, u"w");
        model.WriteString(u"s", ident, u"w");
    }
    idents.push_back(u"new");
    ExpectSameAnswers(store, model, names, idents);
}

// A load lists a section's entries from its lines on their first use. Used
// in reverse, in part, and then written to (which lists the rest), the
// sections answer and save as they do when used in file order, in both
// readings: every kind of line break ends a header line, the lines before
// the first header, a NUL that ends the text, a header that ends it.
TEST(StoreIndex, SectionsUsedOutOfOrderAnswerAndSaveAsInFileOrder) {
    const std::string text = "x=0\r\n; c\r\n[a]\r\nk=1\r\n  k = 2 \n\n[b]\r\n[c]\rk=3\r;c\r#d\r [t]\r" +
                             std::string("[d]\n\n[\nk=4\n[ e ]\nk=5\0\n[f]\nk=6\n[g]", 33);
    ScratchDir dir;
    WriteBytes(dir / "in.ini", text);
    for (const TIniReading reading : {TIniReading::Exact, TIniReading::Common}) {
        SCOPED_TRACE(reading == TIniReading::Exact ? "exact" : "common");
        TZemDIZEvar inOrder(nullptr);
        ReadINI(inOrder, U16(dir / "in.ini"), reading);
        Model model;
        for (int32_t i = 0; i < inOrder.SectionCount(); ++i) model.sections.push_back(inOrder.Section(i));
        ASSERT_EQ(model.sections.size(), reading == TIniReading::Exact ? 5u : 7u);
        std::vector<std::u16string> names, idents = {u"k", u"", u"x", u" k ", u"  k ", u"new"};
        for (const TSection& s : model.sections) names.push_back(s.name);

        TZemDIZEvar used(nullptr);
        ReadINI(used, U16(dir / "in.ini"), reading);
        for (size_t i = names.size(); i-- > 2;)
            EXPECT_EQ(used.ReadString(names[i], u"k"), inOrder.ReadString(names[i], u"k"));
        used.WriteString(names[1], u"new", u"w");
        model.WriteString(names[1], u"new", u"w");
        ExpectSameAnswers(used, model, names, idents);

        TZemDIZEvar saved(nullptr);
        ReadINI(saved, U16(dir / "in.ini"), reading);
        EXPECT_EQ(saved.IdentCount(names.back()), static_cast<int32_t>(model.sections.back().idents.size()));
        saved.SaveINI(U16(dir / "part.ini"));
        inOrder.SaveINI(U16(dir / "whole.ini"));
        EXPECT_EQ(ReadBytes(dir / "part.ini"), ReadBytes(dir / "whole.ini"));
    }
}

TEST(StoreIndex, NamesThatDifferInOneUnitAreToldApart) {
    // Names of every length up to 40 units, each differing from the others
    // of its length in one unit at one place, ASCII or not: the comparison
    // of names reads every unit, whatever the length, and their conversion
    // keeps every unit in place.
    std::vector<std::u16string> names;
    for (size_t n = 0; n <= 40; ++n) {
        const std::u16string base(n, u'a');
        names.push_back(base);
        for (size_t at = 0; at < n; ++at)
            for (char16_t unit : {u'b', u'\u00e9', u'\u20ac'}) {
                std::u16string name = base;
                name[at] = unit;
                names.push_back(name);
            }
    }
    TZemDIZEvar store(nullptr);
    Model model;
    for (const std::u16string& name : names) {
        // Each name as a section of its own, and as an ident of one long
        // section, which is indexed, and of a short one, which is walked.
        store.WriteString(name, name, name);
        model.WriteString(name, name, name);
        store.WriteString(u"idents", name, name);
        model.WriteString(u"idents", name, name);
        const std::u16string base(name.size(), u'a');
        for (const std::u16string& ident : {base, name}) {
            store.WriteString(u"pair " + name, ident, ident);
            model.WriteString(u"pair " + name, ident, ident);
        }
    }
    ASSERT_EQ(store.SectionCount(), static_cast<int32_t>(model.sections.size()));
    for (const std::u16string& name : names) {
        ASSERT_EQ(store.SectionExists(name), model.SectionExists(name)) << Utf16ToUtf8(name);
        ASSERT_EQ(store.IdentExists(u"idents", name), model.IdentExists(u"idents", name)) << Utf16ToUtf8(name);
        ASSERT_EQ(store.ReadString(name, name), name);
        const std::u16string base(name.size(), u'a');
        ASSERT_EQ(store.ReadString(u"pair " + name, base), base) << Utf16ToUtf8(name);
    }
    const std::u16string longer(41, u'a');
    EXPECT_EQ(store.SectionExists(longer), -1);
    EXPECT_EQ(store.IdentExists(u"idents", longer), -1);
    for (size_t i = 0; i < model.sections.size(); ++i)
        ASSERT_EQ(store.Section(static_cast<int32_t>(i)), model.sections[i]) << "section " << i;
}

TEST(StoreIndex, ManyRewritesKeepEveryTextAndTheSavedBytes) {
    // Enough rewrites of the same values that the store must reclaim the
    // room of old ones; the texts, and the file, stay those of the model.
    TZemDIZEvar store(nullptr);
    Model model;
    for (int round = 0; round < 60; ++round) {
        for (int s = 0; s < 20; ++s) {
            for (int j = 0; j < 25; ++j) {
                std::u16string name = u"sec" + *Utf8ToUtf16(std::to_string(s));
                std::u16string ident = u"id" + *Utf8ToUtf16(std::to_string(j));
                std::u16string value =
                    *Utf8ToUtf16(std::string(static_cast<size_t>(j % 7) * 10, 'v') + std::to_string(round));
                store.WriteString(name, ident, value);
                model.WriteString(name, ident, value);
            }
        }
    }
    for (size_t i = 0; i < model.sections.size(); ++i)
        ASSERT_EQ(store.Section(static_cast<int32_t>(i)), model.sections[i]);

    ScratchDir dir;
    store.SaveINI(U16(dir / "out.ini"));
    std::string expected;
    for (const TSection& s : model.sections) {
        expected += "[" + Utf16ToUtf8(s.name) + "]\r\n";
        for (const TIdentPair& e : s.idents) expected += Utf16ToUtf8(e[0]) + "=" + Utf16ToUtf8(e[1]) + "\r\n";
        expected += "\r\n";
    }
    EXPECT_EQ(ReadBytes(dir / "out.ini"), expected);
}

}  // namespace
