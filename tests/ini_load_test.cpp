// Loading INI text: line kinds, headers, entry splits, line breaks, NUL,
// encodings, and what a load leaves alone.
#include <gtest/gtest.h>

#include "dizevar/errors.h"
#include "system_reasons.h"
#include "test_support.h"

using namespace dizevar;
using namespace dizevar::testing;

namespace {

// Each case holds a label, the raw file bytes and the dump LoadDump should give: a "[name]" line
// for each section, then each of its entries as "  <ident>=<value>", in file order.
struct LoadCase {
    const char* what;
    std::string bytes;
    std::string dump;
};

// Google Test finds this overload by argument lookup and uses it to print a parameter, so a
// failing case shows its label instead of its bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.what; }

class LoadCases : public ::testing::TestWithParam<LoadCase> {};

// Whole dumps are compared, so a lost, extra, reordered or merged section or entry fails the case.
TEST_P(LoadCases, GivesTheseSections) { EXPECT_EQ(LoadDump(GetParam().bytes), GetParam().dump); }

// A header needs '[' as the first character and ']' as the last, and its name is everything
// between them: "[a]b]" names "a]b". A lone bracket or a blank at either edge makes the line an
// entry. Lines before the first header are dropped, so a file without headers dumps as "".
INSTANTIATE_TEST_SUITE_P(
    LineKinds, LoadCases,
    ::testing::Values(LoadCase{"header only", "[s]", "[s]\n"}, LoadCase{"header with final break", "[s]\r\n", "[s]\n"},
                      LoadCase{"last line a header", "[a]\nk=v\n[b]\n", "[a]\n  <k>=<v>\n[b]\n"},
                      LoadCase{"lines before the first header ignored", "x=1\n[s]\nk=v\n", "[s]\n  <k>=<v>\n"},
                      LoadCase{"empty name", "[]\nk=v\n", "[]\n  <k>=<v>\n"},
                      LoadCase{"single [ is an entry", "[s]\n[\n", "[s]\n  <>=<[>\n"},
                      LoadCase{"single ] is an entry", "[s]\n]\n", "[s]\n  <>=<]>\n"},
                      LoadCase{"blank before [", "[s]\n [a]\n", "[s]\n  <>=< [a]>\n"},
                      LoadCase{"blank after ]", "[s]\n[a] \n", "[s]\n  <>=<[a] >\n"},
                      LoadCase{"] inside a name", "[a]b]\n", "[a]b]\n"},
                      LoadCase{"nested brackets", "[[a]]\n", "[[a]]\n"},
                      LoadCase{"= and blanks inside a name", "[ a = b ]\n", "[ a = b ]\n"},
                      LoadCase{"repeated header", "[s]\na=1\n[s]\nb=2\n", "[s]\n  <a>=<1>\n[s]\n  <b>=<2>\n"},
                      LoadCase{"repeated ident", "[s]\nk=1\nk=2\n", "[s]\n  <k>=<1>\n  <k>=<2>\n"},
                      LoadCase{"no header at all", "a=1\nb=2\n", ""}));

// An entry splits at its first '=': "k==v" gives ident "k" and value "=v". A line without '=' is
// all value under an empty ident. Blanks are kept, ';' and '#' start no comment, and only empty
// lines give nothing.
INSTANTIATE_TEST_SUITE_P(
    EntrySplits, LoadCases,
    ::testing::Values(LoadCase{"k=v=w", "[s]\nk=v=w\n", "[s]\n  <k>=<v=w>\n"},
                      LoadCase{"k==v", "[s]\nk==v\n", "[s]\n  <k>=<=v>\n"},
                      LoadCase{"=v", "[s]\n=v\n", "[s]\n  <>=<v>\n"}, LoadCase{"k=", "[s]\nk=\n", "[s]\n  <k>=<>\n"},
                      LoadCase{"no =", "[s]\nkv\n", "[s]\n  <>=<kv>\n"},
                      LoadCase{"comment-like lines are entries", "[s]\n;note\n#x=1\n",
                               "[s]\n  <>=<;note>\n  <#x>=<1>\n"},
                      LoadCase{"two blanks", "[s]\n  \n", "[s]\n  <>=<  >\n"},
                      LoadCase{"blanks around = kept", "[s]\n k = v \n", "[s]\n  < k >=< v >\n"},
                      LoadCase{"empty line gives nothing", "[s]\n\n\nk=v\n\n", "[s]\n  <k>=<v>\n"}));

// CR, LF and CR LF each end one line. A NUL ends the whole text: "c=3" after it is lost. "[t\0]"
// is read only as "[t", which has no closing bracket and so becomes an entry.
INSTANTIATE_TEST_SUITE_P(LineBreaks, LoadCases,
                         ::testing::Values(LoadCase{"CR", "[s]\ra\rb", "[s]\n  <>=<a>\n  <>=<b>\n"},
                                           LoadCase{"LF", "[s]\na\nb", "[s]\n  <>=<a>\n  <>=<b>\n"},
                                           LoadCase{"CR LF", "[s]\r\na\r\nb", "[s]\n  <>=<a>\n  <>=<b>\n"},
                                           // LF CR is two breaks with an empty line between, which loads as nothing.
                                           LoadCase{"LF CR", "[s]\na\n\rb\n\r", "[s]\n  <>=<a>\n  <>=<b>\n"},
                                           LoadCase{"NUL ends the text", std::string("[s]\na=1\nb=2\0\nc=3\n", 17),
                                                    "[s]\n  <a>=<1>\n  <b>=<2>\n"},
                                           LoadCase{"NUL inside a header", std::string("[s]\n[t\0]\n", 9),
                                                    "[s]\n  <>=<[t>\n"}));

// The same text in every encoding loads the same sections.
INSTANTIATE_TEST_SUITE_P(
    Encodings, LoadCases,
    ::testing::Values(
        LoadCase{"ASCII", "[S]\r\nk=caf\r\n", "[S]\n  <k>=<caf>\n"},
        LoadCase{"UTF-8 with mark", "\xEF\xBB\xBF[S]\r\nk=caf\xC3\xA9\r\n", "[S]\n  <k>=<caf\xC3\xA9>\n"},
        LoadCase{"UTF-8 without mark", "[S]\r\nk=caf\xC3\xA9\r\n", "[S]\n  <k>=<caf\xC3\xA9>\n"},
        LoadCase{"UTF-16LE", std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0c\0a\0f\0\xE9\0\r\0\n\0", 28),
                 "[S]\n  <k>=<caf\xC3\xA9>\n"},
        LoadCase{"UTF-16BE", std::string("\xFE\xFF\0[\0S\0]\0\r\0\n\0k\0=\0c\0a\0f\0\xE9\0\r\0\n", 28),
                 "[S]\n  <k>=<caf\xC3\xA9>\n"},
        LoadCase{"UTF-16LE with an odd last byte", std::string("\xFF\xFE[\0S\0]\0x", 9), "[S]\n"},
        LoadCase{"Windows-1252 (not UTF-8)", "[S]\r\nk=caf\xE9 \x80\r\n", "[S]\n  <k>=<caf\xC3\xA9 \xE2\x82\xAC>\n"},
        LoadCase{"undefined 1252 bytes kept as C1 controls", "[S]\nk=\x81\x8D\x8F\x90\x9D\n",
                 "[S]\n  <k>=<\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D>\n"},
        LoadCase{"overlong UTF-8 is not UTF-8", "[S]\nk=\xC0\xAF\n", "[S]\n  <k>=<\xC3\x80\xC2\xAF>\n"},
        LoadCase{"encoded surrogate is not UTF-8", "[S]\nk=\xED\xA0\x80\n",
                 "[S]\n  <k>=<\xC3\xAD\xC2\xA0\xE2\x82\xAC>\n"},
        LoadCase{"cut-off sequence is not UTF-8", "[S]\nk=\xE2\x82", "[S]\n  <k>=<\xC3\xA2\xE2\x80\x9A>\n"},
        LoadCase{"invalid UTF-8 after the mark loads nothing", "\xEF\xBB\xBF[S]\nk=\xFF\n", ""},
        LoadCase{"bytes after a NUL still decide the encoding", std::string("[S]\nk=\xC3\xA9\0\xFF", 10),
                 "[S]\n  <k>=<\xC3\x83\xC2\xA9>\n"}));

// The first EF BB BF is taken as the mark. The second decodes to U+FEFF at the start of the "[a]"
// line, so that line does not begin with '[' and, coming before any header, is dropped.
TEST(LoadINI, OnlyTheFirstMarkIsSkipped) {
    // The second mark is the character U+FEFF, so the line is no header.
    EXPECT_EQ(LoadDump("\xEF\xBB\xBF\xEF\xBB\xBF[a]\n[b]\n"), "[b]\n");
}

// The 16 bytes are the UTF-16LE mark, "[s]\n", "k=" and the code unit 0xD800 with no low surrogate
// after it; the load keeps that unit as the value.
TEST(LoadINI, LoneSurrogatesFromUtf16PassThrough) {
    ScratchDir dir;
    WriteBytes(dir / "in.ini", std::string("\xFF\xFE[\0s\0]\0\n\0k\0=\0\x00\xD8", 16));
    TZemDIZEvar store(nullptr);
    store.LoadINI(U16(dir / "in.ini"));
    EXPECT_EQ(store.ReadString(u"s", u"k"), std::u16string(1, char16_t(0xD800)));
}

// Every one of these files gives no line: no bytes at all, a mark alone, a NUL first, or a UTF-8
// mark followed by a cut-off sequence. After each, the sections and the path from first.ini must
// still be there.
TEST(LoadINI, FilesWithoutLinesChangeNothing) {
    ScratchDir dir;
    WriteBytes(dir / "first.ini", "[keep]\nk=v\n");
    const std::string noLines[] = {
        "", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", std::string("\0[a]\n", 5), "\xEF\xBB\xBF[a]\n\xC3"};
    for (const std::string& bytes : noLines) {
        // A fresh store each round keeps one case's result from carrying into the next.
        TZemDIZEvar store(nullptr);
        store.LoadINI(U16(dir / "first.ini"));
        WriteBytes(dir / "empty.ini", bytes);
        store.LoadINI(U16(dir / "empty.ini"));
        EXPECT_EQ(Dump(store), "[keep]\n  <k>=<v>\n") << ::testing::PrintToString(bytes);
        EXPECT_EQ(store.FilePath(), U16(dir / "first.ini"));
    }
}

// The section list is sized from how dense the sections of the first part
// of a file are: files whose later sections are far sparser or far denser
// than the first ones keep every section, each with its own entries.
TEST(LoadINI, KeepsEverySectionWhetherTheFileGrowsDenserOrSparser) {
    for (const bool denserLater : {false, true}) {
        std::string bytes, expected;
        for (int s = 0; s < 6000; ++s) {
            // With denserLater false, sections 0 to 1499 are dense and the other 4500 are sparse;
            // with it true, the other way round. A sparse section gets 40 blank lines after its
            // one entry: s=0 without denserLater is dense, so it gets none.
            const bool dense = (s < 1500) != denserLater;
            const std::string name = "s" + std::to_string(s), line = "k=" + std::to_string(s) + "\n";
            bytes += "[" + name + "]\n" + line + (dense ? "" : std::string(40, '\n'));
            expected += "[" + name + "]\n  <k>=<" + std::to_string(s) + ">\n";
        }
        EXPECT_EQ(LoadDump(bytes), expected) << (denserLater ? "denser later" : "sparser later");
    }
}

// Unlike the files without lines above, one blank line counts as a line, so the load empties the
// store and takes the new path.
TEST(LoadINI, AFileOfLinesWithoutHeadersEmptiesTheStoreAndSetsThePath) {
    ScratchDir dir;
    WriteBytes(dir / "a.ini", "[a]\nk=v\n");
    WriteBytes(dir / "b.ini", "\n");  // one blank line
    TZemDIZEvar store(nullptr);
    store.LoadINI(U16(dir / "a.ini"));
    store.LoadINI(U16(dir / "b.ini"));
    EXPECT_EQ(store.SectionCount(), 0);
    EXPECT_EQ(store.FilePath(), U16(dir / "b.ini"));
}

// The section written before any load goes too, and nothing from a.ini survives the load of b.ini.
TEST(LoadINI, ASecondLoadReplacesEverySection) {
    ScratchDir dir;
    WriteBytes(dir / "a.ini", "[a]\nx=1\n[b]\ny=2\n");
    WriteBytes(dir / "b.ini", "[c]\nz=3\n");
    TZemDIZEvar store(nullptr);
    store.WriteString(u"w", u"i", u"v");
    store.LoadINI(U16(dir / "a.ini"));
    store.LoadINI(U16(dir / "b.ini"));
    EXPECT_EQ(Dump(store), "[c]\n  <z>=<3>\n");
}

// An empty path neither throws nor touches the store.
TEST(LoadINI, AnEmptyPathDoesNothing) {
    TZemDIZEvar store(nullptr);
    store.WriteString(u"s", u"k", u"v");
    EXPECT_NO_THROW(store.LoadINI(u""));
    EXPECT_EQ(Dump(store), "[s]\n  <k>=<v>\n");
}

// Each path fails to open for its own reason, and the message gives the quoted path followed by
// the system's reason text.
TEST(LoadINI, FilesThatCannotBeOpenedRaiseTheOpenErrorAndChangeNothing) {
    ScratchDir dir;
    WriteBytes(dir / "ok.ini", "[s]\nk=v\n");
    WriteBytes(dir / "plain", "x");
    std::filesystem::create_directory(dir / "folder");
    // The relative path "no-such-dir/./x.ini" is reported as an absolute path under the current
    // folder, with the "." step gone.
    const std::filesystem::path cwd = std::filesystem::current_path();
    struct Case {
        std::filesystem::path path;
        std::string message;
    } cases[] = {
        {dir / "missing.ini", "Cannot open file \"" + Utf8(dir / "missing.ini") + "\". " + NoSuchFile()},
        {dir / "folder", "Cannot open file \"" + Utf8(dir / "folder") + "\". " + IsAFolder()},
        {dir / "plain" / "x.ini", "Cannot open file \"" + Utf8(dir / "plain" / "x.ini") + "\". " + UnderAFile()},
        {"no-such-dir/./x.ini", "Cannot open file \"" + Utf8(cwd / "no-such-dir" / "x.ini") + "\". " + NoSuchFolder()},
    };
    for (const Case& c : cases) {
        TZemDIZEvar store(nullptr);
        store.LoadINI(U16(dir / "ok.ini"));
        // Only EFOpenError is caught, so any other exception escapes the loop and fails the test.
        try {
            store.LoadINI(U16(c.path));
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const EFOpenError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // A failed load leaves the sections and the path from ok.ini as they were.
        EXPECT_EQ(Dump(store), "[s]\n  <k>=<v>\n");
        EXPECT_EQ(store.FilePath(), U16(dir / "ok.ini"));
    }
}

// The same failing load is checked against both base types, so a handler for either one catches
// the open error.
TEST(LoadINI, TheOpenErrorIsAFileErrorAndARuntimeError) {
    TZemDIZEvar store(nullptr);
    EXPECT_THROW(store.LoadINI(u"/nonexistent/x.ini"), EFileError);
    EXPECT_THROW(store.LoadINI(u"/nonexistent/x.ini"), std::runtime_error);
}

}  // namespace
