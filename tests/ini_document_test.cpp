// The document: queries and typed values in UTF-8, iteration in file order,
// lossless changes, and a save that keeps what others wrote meanwhile.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "dizevar/ini_document.h"
#include "dizevar/ini_editor.h"
#include "test_support.h"

using namespace dizevar;
using namespace dizevar::testing;

namespace {

const std::string kFile =
    "[window]\r\n"
    "width=640\r\n"
    "visible=yes\r\n"
    "ratio=1.5\r\n"
    "title=Caf\xC3\xA9\r\n"
    "\r\n"
    "[paths]\r\n"
    "dir=/a\r\n"
    "dir=/b\r\n"
    "[window]\r\n"
    "width=800\r\n"
    "bad=12px\r\n";

TEST(IniDocument, AnswersAsTheStoreDoesInUtf8) {
    const TIniDocument doc = TIniDocument::Parse(kFile, TIniReading::Exact);
    EXPECT_EQ(doc.Get("window", "width"), "800");  // the last section of a name answers
    EXPECT_EQ(doc.Get("window", "title"), std::nullopt);
    EXPECT_EQ(doc.Get("paths", "dir"), "/b");
    EXPECT_EQ(doc.GetAll("paths", "dir"), (std::vector<std::string>{"/a", "/b"}));
    EXPECT_EQ(doc.SectionNames(), (std::vector<std::string>{"window", "paths"}));
    EXPECT_EQ(doc.Idents("window"), (std::vector<std::string>{"width", "bad"}));
    EXPECT_TRUE(doc.Has("paths"));
    EXPECT_TRUE(doc.Has("paths", "dir"));
    EXPECT_FALSE(doc.Has("Paths"));  // names compare exactly
    EXPECT_FALSE(doc.Has("paths", "Dir"));

    std::vector<std::string> seen;
    for (const auto& s : doc.Sections())
        for (const auto& e : s.Entries())
            seen.push_back(std::string(s.Name()) + "/" + std::string(e.Ident()) + "=" + std::string(e.Value()));
    EXPECT_EQ(seen, (std::vector<std::string>{"window/width=640", "window/visible=yes", "window/ratio=1.5",
                                              "window/title=Caf\xC3\xA9", "paths/dir=/a", "paths/dir=/b",
                                              "window/width=800", "window/bad=12px"}));
}

TEST(IniDocument, TypedValuesAndFallbacks) {
    const TIniDocument doc = TIniDocument::Parse(kFile, TIniReading::Exact);
    EXPECT_EQ(doc.Get<int>("window", "width"), 800);
    EXPECT_EQ(doc.GetOr("window", "height", 480), 480);
    EXPECT_EQ(doc.GetOr("nowhere", "x", std::string("fallback")), "fallback");
    EXPECT_EQ(doc.GetOr("nowhere", "x", "literal"), "literal");
    EXPECT_EQ(doc.GetOr("paths", "dir", "literal"), "/b");
    EXPECT_EQ(doc.Get<int8_t>("window", "nothing"), std::nullopt);
    // A present value of the wrong type is an error, for GetOr as well: a
    // typo must not silently become the default.
    EXPECT_THROW(doc.Get<int>("window", "bad"), EValueError);
    EXPECT_THROW(doc.GetOr("window", "bad", 5), EValueError);
    EXPECT_THROW(doc.Get<uint8_t>("window", "width"), EValueError);  // 800 does not fit
    try {
        doc.Get<bool>("window", "bad");
        FAIL() << "no error";
    } catch (const EDIZEvarError& e) {  // one base for every error of the library
        const std::string what = e.what();
        for (const char* part : {"12px", "bad", "window", "boolean"})
            EXPECT_NE(what.find(part), std::string::npos) << what;
    }
}

TEST(IniDocument, ChangesTouchOnlyTheirOwnText) {
    TIniDocument doc = TIniDocument::Parse(kFile, TIniReading::Exact);
    doc.Set("window", "width", 1024);
    doc.Set("window", "visible", false);
    doc.Set("window", "zoom", 0.1);
    EXPECT_EQ(doc.Get<int>("window", "width"), 1024);
    EXPECT_TRUE(doc.Delete("paths", "dir"));
    EXPECT_FALSE(doc.Delete("paths", "dir"));
    EXPECT_FALSE(doc.DeleteSection("nowhere"));
    std::string expected = kFile;
    expected.replace(expected.find("width=800"), 9, "width=1024");
    expected.replace(expected.find("bad=12px\r\n") + 10, 0, "visible=false\r\nzoom=0.1\r\n");
    expected.erase(expected.find("dir=/a\r\n"), 16);
    EXPECT_EQ(doc.Bytes(), expected);
    EXPECT_THROW(doc.Set("window", "a\nb", "1"), EEditError);
    EXPECT_EQ(doc.Bytes(), expected);
}

TEST(IniDocument, SaveAppliesItsChangesToTheFileAsItIsNow) {
    ScratchDir dir;
    const auto path = dir / "app.ini";
    WriteBytes(path, "[a]\nx=1\ny=2\n[b]\nz=3\n");
    TIniDocument doc = TIniDocument::Load(path, TIniReading::Exact);
    doc.Set("a", "x", "10");
    doc.Delete("b", "z");
    // Another editor changes the file meanwhile, and deletes what this document deletes.
    const TIniEdit others[] = {TIniEdit::Set(u"a", u"y", u"20"), TIniEdit::DeleteEntry(u"b", u"z")};
    ASSERT_EQ(EditINI(U16(path), others).status, TEditStatus::Changed);
    doc.Save();
    EXPECT_EQ(ReadBytes(path), "[a]\nx=10\ny=20\n[b]\n");
    EXPECT_EQ(doc.Bytes(), ReadBytes(path));  // the document holds the file as written
    EXPECT_EQ(doc.Get("a", "y"), "20");
}

TEST(IniDocument, SaveWritesNothingWithoutChanges) {
    ScratchDir dir;
    const auto path = dir / "app.ini";
    WriteBytes(path, "[a]\nx=1\n");
    const auto before = std::filesystem::last_write_time(path);
    TIniDocument doc = TIniDocument::Load(path, TIniReading::Exact);
    doc.Save();
    doc.Set("a", "x", "1");  // the value it already has
    doc.Save();
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
    EXPECT_THROW(TIniDocument::Parse("[a]\n").Save(), EEditError);  // no file to save to
}

TEST(IniDocument, OpenOfAMissingFileCreatesItOnlyWhenSomethingIsAdded) {
    ScratchDir dir;
    const auto path = dir / "new.ini";
    try {
        TIniDocument::Load(path);
        FAIL() << "no error";
    } catch (const EFOpenError& e) {  // a missing file, told apart without reading the message
        EXPECT_EQ(e.Code(), std::errc::no_such_file_or_directory) << e.what();
    }
    TIniDocument empty = TIniDocument::Open(path, TIniReading::Exact);
    empty.Save();
    EXPECT_FALSE(std::filesystem::exists(path));
    TIniDocument doc = TIniDocument::Open(path, TIniReading::Exact);
    doc.Set("s", "k", "v");
    doc.Save();
    EXPECT_EQ(ReadBytes(path), "[s]\r\nk=v\r\n");
}

TEST(IniDocument, KeepsTheFilesEncoding) {
    ScratchDir dir;
    // UTF-16LE with its mark, and Windows-1252 (0xE9 is "é").
    const std::string utf16("\xFF\xFE[\0s\0]\0\r\0\n\0k\0=\0\xE9\0", 18);
    TIniDocument wide = TIniDocument::Parse(utf16, TIniReading::Exact);
    EXPECT_EQ(wide.Get("s", "k"), "\xC3\xA9");
    wide.Set("s", "k", "\xE2\x82\xAC");  // the euro sign
    EXPECT_EQ(wide.Bytes(), std::string("\xFF\xFE[\0s\0]\0\r\0\n\0k\0=\0\xAC\x20", 18));

    TIniDocument narrow = TIniDocument::Parse("[s]\nk=\xE9\n", TIniReading::Exact);
    EXPECT_EQ(narrow.Get("s", "k"), "\xC3\xA9");
    narrow.Set("s", "k", "\xE2\x82\xAC");
    EXPECT_EQ(narrow.Bytes(), "[s]\nk=\x80\n");
    EXPECT_THROW(narrow.Set("s", "k", "\xE4\xB8\xAD"), EEditError);  // a character Windows-1252 lacks
}

// UTF-8 cannot carry a lone surrogate of a UTF-16 file: every answer shows
// it as U+FFFD, and that name finds it again.
TEST(IniDocument, ShowsALoneSurrogateAsTheReplacementCharacter) {
    for (ByteOrder order : {ByteOrder::LittleEndian, ByteOrder::BigEndian}) {
        const TIniDocument doc =
            TIniDocument::Parse(Utf16File(u"[a\xD800]\r\nk\xDC00=v\xD800\r\nn=\xD83D\xDE00\r\n", order));
        const std::string a = "a\xEF\xBF\xBD", k = "k\xEF\xBF\xBD", v = "v\xEF\xBF\xBD";
        EXPECT_EQ(doc.SectionNames(), std::vector<std::string>{a});
        EXPECT_EQ(doc.Idents(a), (std::vector<std::string>{k, "n"}));
        EXPECT_EQ(doc.Get(a, k), v);
        EXPECT_EQ(doc.GetAll(a, k), std::vector<std::string>{v});
        EXPECT_EQ(doc.Get(a, "n"), "\xF0\x9F\x98\x80");  // a pair is one character
        ASSERT_EQ(doc.Sections().size(), 1u);
        const TIniSection section = doc.Sections()[0];
        EXPECT_EQ(section.Name(), a);
        const TIniEntry entry = section.Entries()[0];
        const TIniEntry copy = entry;  // holds its own text
        EXPECT_EQ(copy.Ident(), k);
        EXPECT_EQ(copy.Value(), v);
    }
}

// A UTF-16 text is converted a few thousand units at a time: a pair that
// straddles two pieces is still one character, and a lone surrogate that
// ends a piece is still shown as U+FFFD.
TEST(IniDocument, ReadsUtf16PairsAndLoneSurrogatesAtEveryPlaceOfALongValue) {
    for (ByteOrder order : {ByteOrder::LittleEndian, ByteOrder::BigEndian})
        for (size_t at = 4080; at < 4110; ++at) {
            SCOPED_TRACE(at);
            // The value's first unit is unit 7 of the text, after the mark.
            const std::u16string filler(at - 7, u'x');
            const TIniDocument doc = TIniDocument::Parse(
                Utf16File(u"[s]\r\nk=" + filler + u"\xD83D\xDE00y\r\nl=" + filler + u"\xD83Dy\r\n", order));
            const std::string x(filler.size(), 'x');
            EXPECT_EQ(doc.Get("s", "k"), x + "\xF0\x9F\x98\x80y");
            EXPECT_EQ(doc.Get("s", "l"), x + "\xEF\xBF\xBDy");
        }
}

// Copies share the bytes and the table of a load; a change, or the end of
// one of them, leaves the others as they were.
TEST(IniDocument, ACopyOutlivesTheChangesAndTheEndOfItsOriginal) {
    ScratchDir dir;
    WriteBytes(dir.path() / "f.ini", kFile);
    auto original = std::make_unique<TIniDocument>(TIniDocument::Load(dir.path() / "f.ini", TIniReading::Exact));
    const TIniDocument copy = *original;
    std::vector<TIniDocument> moved;
    moved.push_back(TIniDocument(*original));
    original->Set("window", "width", "1");
    original->DeleteSection("paths");
    EXPECT_EQ(original->Get("window", "width"), "1");
    EXPECT_FALSE(original->Has("paths"));
    original.reset();
    for (int i = 0; i < 8; ++i) moved.push_back(moved.front());  // moves the first one as the vector grows
    for (const TIniDocument* doc : std::vector<const TIniDocument*>{&copy, &moved.front()}) {
        EXPECT_EQ(doc->Bytes(), kFile);
        EXPECT_EQ(doc->Get("window", "width"), "800");
        EXPECT_EQ(doc->GetAll("paths", "dir"), (std::vector<std::string>{"/a", "/b"}));
        std::vector<std::string> names;
        for (const auto& s : doc->Sections()) names.emplace_back(s.Name());
        EXPECT_EQ(names, (std::vector<std::string>{"window", "paths", "window"}));
    }
}

TEST(IniDocument, IsAValueTypeThatThreadsMayQueryAtOnce) {
    std::string file = "[s]\n";
    for (int i = 0; i < 20; ++i) file += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    std::vector<TIniDocument> docs;
    docs.push_back(TIniDocument::Parse(file, TIniReading::Exact));
    docs.push_back(docs.front());  // a copy answers alone
    docs.front().Set("s", "k0", "changed");
    EXPECT_EQ(docs.back().Get("s", "k0"), "0");

    const TIniDocument& shared = docs.back();
    std::vector<std::thread> threads;
    std::vector<int> sums(4, 0);
    for (size_t t = 0; t < sums.size(); ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round)
                for (int i = 0; i < 20; ++i) sums[t] += shared.GetOr("s", "k" + std::to_string(i), 0);
        });
    for (std::thread& t : threads) t.join();
    for (int sum : sums) EXPECT_EQ(sum, 200 * 190);
}

}  // namespace
