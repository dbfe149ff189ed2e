// Saving INI text: the bytes written, the target chosen, the errors.
// (What only POSIX systems have is in ini_save_posix_test.cpp.)
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "dizevar/errors.h"
#include "system_reasons.h"
#include "test_support.h"

using namespace dizevar;
using namespace dizevar::testing;

namespace {

std::string SavedBytes(TZemDIZEvar& store) {
    ScratchDir dir;
    store.SaveINI(U16(dir / "out.ini"));
    return ReadBytes(dir / "out.ini");
}

TEST(SaveINI, WritesTheLayoutWithCRLF) {
    TZemDIZEvar store(nullptr);
    store.WriteString(u"a", u"k", u"v");
    store.SetSection(0, {u"a", {{u"k", u"v"}}});
    store.WriteString(u"b", u"x", u"");
    store.SetSection(1, {u"b", {}});
    EXPECT_EQ(SavedBytes(store), "[a]\r\nk=v\r\n\r\n[b]\r\n\r\n");
}

TEST(SaveINI, AnEmptyStoreGivesAZeroByteFile) {
    TZemDIZEvar store(nullptr);
    EXPECT_EQ(SavedBytes(store), "");
}

TEST(SaveINI, NonAsciiTextIsUtf8WithAMark) {
    TZemDIZEvar store(nullptr);
    store.WriteString(u"s", u"k", u"caf\u00e9 \U0001F600");
    EXPECT_EQ(SavedBytes(store), "\xEF\xBB\xBF[s]\r\nk=caf\xC3\xA9 \xF0\x9F\x98\x80\r\n\r\n");
    store.WriteString(u"s", u"k", std::u16string(1, char16_t(0xDC00)));  // a lone surrogate
    EXPECT_EQ(SavedBytes(store), "\xEF\xBB\xBF[s]\r\nk=\xEF\xBF\xBD\r\n\r\n");
}

TEST(SaveINI, SavedFilesLoadBackWhatTheStoreHolds) {
    ScratchDir dir;
    TZemDIZEvar store(nullptr);
    store.WriteString(u"", u"", u"");
    store.WriteString(u" a ", u" k ", u" v=w ");
    store.WriteString(u"\u00e9", u"x", u"\u4e2d");
    store.WriteString(u"[t]=", u"[x", u"y");  // brackets and "=" where a line keeps them
    store.WriteString(u"[t]=", u"x]", u"[y]");
    store.WriteString(u"[t]=", u"tab\tk", u"\t\x01\x0b\x0c");  // control characters other than CR, LF, NUL
    store.SaveINI(U16(dir / "out.ini"));
    TZemDIZEvar back(nullptr);
    back.LoadINI(U16(dir / "out.ini"));
    EXPECT_EQ(Dump(back), Dump(store));
}

// A loaded line is saved as the store's layout writes its ident and value:
// as it was only where that is the same text (the exact reading of a line
// with "="), trimmed, without comments and given its "=" otherwise.
TEST(SaveINI, LoadedLinesAreWrittenInTheStoresLayoutInEitherReading) {
    const std::string file = "[a]\nk = v\n; note\nplain\n[b]\nx=\xC3\xA9\n";
    const struct {
        TIniReading reading;
        std::string saved;
    } cases[] = {
        {TIniReading::Exact, "\xEF\xBB\xBF[a]\r\nk = v\r\n=; note\r\n=plain\r\n\r\n[b]\r\nx=\xC3\xA9\r\n\r\n"},
        {TIniReading::Common, "\xEF\xBB\xBF[a]\r\nk=v\r\nplain=\r\n\r\n[b]\r\nx=\xC3\xA9\r\n\r\n"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        WriteBytes(dir / "in.ini", file);
        TZemDIZEvar store(nullptr);
        ReadINI(store, U16(dir / "in.ini"), c.reading);
        EXPECT_EQ(SavedBytes(store), c.saved) << (c.reading == TIniReading::Exact ? "exact" : "common");
    }
}

// A store holding a text the file would give back as something else is
// refused before anything is written: the old file stays byte for byte,
// and a missing one is not made. The refused text sits at every offset of
// a text and deep in a later section, where a scan that skips units or
// stops early would miss it.
TEST(SaveINI, RefusesATextTheFileWouldNotGiveBackAndWritesNothing) {
    struct Case {
        std::u16string section, ident, value;
        std::string reason;  // after "Cannot write file \"PATH\". "
    };
    std::vector<Case> cases = {
        {u"a\nb", u"k", u"v", "The name of section 1 holds a line break, which an INI file cannot keep"},
        {u"s", u"a=b", u"v",
         "The ident of entry 5 in section 1 (\"s\") holds \"=\", which would end the ident when the file is read"},
        {u"s", u"[x", u"y]",
         "The ident of entry 5 in section 1 (\"s\") beginning with \"[\" and the value of entry 5 in section 1 "
         "(\"s\") ending with \"]\" would be read as a section header"},
    };
    const std::pair<char16_t, std::string> units[] = {
        {u'\r', "holds a line break, which an INI file cannot keep"},
        {u'\n', "holds a line break, which an INI file cannot keep"},
        {u'\0', "holds a NUL character, which an INI file cannot keep"},
    };
    for (const auto& [unit, what] : units)
        for (size_t at = 0; at < 9; ++at) {
            std::u16string text = u"abcdefghi";
            text[at] = unit;
            cases.push_back({text, u"k", u"v", "The name of section 1 " + what});
            cases.push_back({u"s", text, u"v", "The ident of entry 5 in section 1 (\"s\") " + what});
            cases.push_back({u"s", u"k", text, "The value of entry 5 in section 1 (\"s\") " + what});
        }
    for (size_t at = 0; at < 9; ++at) {
        std::u16string text = u"abcdefghi";
        text[at] = u'=';
        cases.push_back({u"s", text, u"v",
                         "The ident of entry 5 in section 1 (\"s\") holds \"=\", which would end the ident when the "
                         "file is read"});
    }

    ScratchDir dir;
    WriteBytes(dir / "old.ini", "[old]\nk=v\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.section) + " / " + Utf16ToUtf8(c.ident) + " / " + Utf16ToUtf8(c.value));
        TZemDIZEvar store(nullptr);
        store.WriteString(u"first", u"k", u"v");
        for (int j = 0; j < 5; ++j) store.WriteString(c.section, u"e" + std::u16string(1, u'0' + j), u"=[v]");
        store.WriteString(c.section, c.ident, c.value);
        for (const std::filesystem::path& target : {dir / "old.ini", dir / "new.ini"}) {
            try {
                store.SaveINI(U16(target));
                ADD_FAILURE() << "saved " << Utf8(target);
            } catch (const EEditError& e) {
                EXPECT_EQ(std::string(e.what()), "Cannot write file \"" + Utf8(target) + "\". " + c.reason);
            }
        }
        EXPECT_EQ(ReadBytes(dir / "old.ini"), "[old]\nk=v\n");
        EXPECT_EQ(EntriesIn(dir.path()), 1u);
    }
}

TEST(SaveINI, AnEmptyPathMeansTheLastLoadedFile) {
    ScratchDir dir;
    WriteBytes(dir / "in.ini", "[s]\nk=v\n");
    TZemDIZEvar store(nullptr);
    store.LoadINI(U16(dir / "in.ini"));
    store.WriteString(u"s", u"k", u"w");
    store.SaveINI(u"");
    EXPECT_EQ(ReadBytes(dir / "in.ini"), "[s]\r\nk=w\r\n\r\n");
    EXPECT_EQ(store.FilePath(), U16(dir / "in.ini"));
}

TEST(SaveINI, OverwritesALongerFileWithoutTrace) {
    ScratchDir dir;
    WriteBytes(dir / "out.ini", std::string(10000, 'x'));
    TZemDIZEvar store(nullptr);
    store.WriteString(u"s", u"k", u"v");
    store.SaveINI(U16(dir / "out.ini"));
    EXPECT_EQ(ReadBytes(dir / "out.ini"), "[s]\r\nk=v\r\n\r\n");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(SaveINI, TargetsThatCannotBeCreatedRaiseTheCreateErrorAndWriteNothing) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "folder");
    WriteBytes(dir / "plain", "keep");
    struct Case {
        std::u16string path;
        std::string message;
    } cases[] = {
        {u"", "Cannot create file \"\". " + NoSuchFolder()},  // the empty path names no folder either
        {U16(dir / "missing" / "x.ini"),
         "Cannot create file \"" + Utf8(dir / "missing" / "x.ini") + "\". " + NoSuchFolder()},
        {U16(dir / "folder"), "Cannot create file \"" + Utf8(dir / "folder") + "\". " + IsAFolder()},
        {U16(dir / "plain" / "x.ini"), "Cannot create file \"" + Utf8(dir / "plain" / "x.ini") + "\". " + UnderAFile()},
    };
    for (const Case& c : cases) {
        TZemDIZEvar store(nullptr);
        store.WriteString(u"s", u"k", u"v");
        try {
            store.SaveINI(c.path);
            ADD_FAILURE() << "no error for " << Utf16ToUtf8(c.path);
        } catch (const EFCreateError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    EXPECT_EQ(EntriesIn(dir.path()), 2u);
    EXPECT_EQ(EntriesIn(dir / "folder"), 0u);
    EXPECT_EQ(ReadBytes(dir / "plain"), "keep");
}

}  // namespace
