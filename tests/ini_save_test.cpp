// Saving INI text: the bytes written, the target chosen, the errors.
// (What only POSIX systems have is in ini_save_posix_test.cpp.)
#include <gtest/gtest.h>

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

TEST(SaveINI, SavedFilesLoadBackExceptForWhatTheFormatCannotHold) {
    ScratchDir dir;
    TZemDIZEvar store(nullptr);
    store.WriteString(u"", u"", u"");
    store.WriteString(u" a ", u" k ", u" v=w ");
    store.WriteString(u"\u00e9", u"x", u"\u4e2d");
    store.WriteString(u"t", u"a=b", u"c");  // an ident with "=" splits at it
    store.WriteString(u"t", u"[x", u"y]");  // an entry that reads as a header
    store.WriteString(u"t", u"after", u"1");
    store.SaveINI(U16(dir / "out.ini"));
    TZemDIZEvar back(nullptr);
    back.LoadINI(U16(dir / "out.ini"));
    EXPECT_EQ(Dump(back),
              "[]\n  <>=<>\n"
              "[ a ]\n  < k >=< v=w >\n"
              "[\xC3\xA9]\n  <x>=<\xE4\xB8\xAD>\n"
              "[t]\n  <a>=<b=c>\n"
              "[x=y]\n  <after>=<1>\n");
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
