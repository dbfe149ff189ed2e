// The two readings of a file: what each line is, and which sections and
// entries a load in each reading makes, over the byte scan of an ASCII file
// and over a decoded UTF-16 one alike.
#include <gtest/gtest.h>

#include <string>

#include "dizevar/text_reader.h"
#include "test_support.h"

using namespace dizevar;
using namespace dizevar::testing;

namespace {

// The file's lines as UTF-16LE with its mark, so that the load splits the
// decoded text instead of the bytes.
std::string Utf16(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

std::string ReadDump(const std::string& bytes, TIniReading reading) {
    ScratchDir dir;
    WriteBytes(dir / "in.ini", bytes);
    TZemDIZEvar store(nullptr);
    ReadINI(store, U16(dir / "in.ini"), reading);
    return Dump(store);
}

// One line under a header: what it is in each reading, as the dump of the
// section it makes ("" when it is blank, a comment or a header).
struct LineCase {
    const char* line;
    std::string exact;   // what the exact reading makes of "[s]\n" + line
    std::string common;  // the same in the common reading
};

const LineCase kLines[] = {
    {"k=v", "[s]\n  <k>=<v>\n", "[s]\n  <k>=<v>\n"},
    {" k = v ", "[s]\n  < k >=< v >\n", "[s]\n  <k>=<v>\n"},
    {"\tk\t=\t v w \t", "[s]\n  <\tk\t>=<\t v w \t>\n", "[s]\n  <k>=<v w>\n"},
    {"k = a = b", "[s]\n  <k >=< a = b>\n", "[s]\n  <k>=<a = b>\n"},
    {"k = 1 ; note", "[s]\n  <k >=< 1 ; note>\n", "[s]\n  <k>=<1 ; note>\n"},
    {"=v", "[s]\n  <>=<v>\n", "[s]\n  <>=<v>\n"},
    {" = ", "[s]\n  < >=< >\n", "[s]\n  <>=<>\n"},
    {"skip-networking", "[s]\n  <>=<skip-networking>\n", "[s]\n  <skip-networking>=<>\n"},
    {"  flag  ", "[s]\n  <>=<  flag  >\n", "[s]\n  <flag>=<>\n"},
    {"; note", "[s]\n  <>=<; note>\n", "[s]\n"},
    {"  # x = 1", "[s]\n  <  # x >=< 1>\n", "[s]\n"},
    {"k;=1", "[s]\n  <k;>=<1>\n", "[s]\n  <k;>=<1>\n"},
    {"a#b", "[s]\n  <>=<a#b>\n", "[s]\n  <a#b>=<>\n"},
    {" \t ", "[s]\n  <>=< \t >\n", "[s]\n"},
    {"", "[s]\n", "[s]\n"},
    {"[t]", "[s]\n[t]\n", "[s]\n[t]\n"},
    {" [ t u ] ", "[s]\n  <>=< [ t u ] >\n", "[s]\n[t u]\n"},
    {"[]", "[s]\n[]\n", "[s]\n[]\n"},
    {"[ ]", "[s]\n[ ]\n", "[s]\n[]\n"},
    {"[=]", "[s]\n[=]\n", "[s]\n[=]\n"},
    {"[x=y", "[s]\n  <[x>=<y>\n", "[s]\n  <[x>=<y>\n"},
    {"[", "[s]\n  <>=<[>\n", "[s]\n  <[>=<>\n"},
};

TEST(IniReading, EachLineInBothReadings) {
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(std::string("<") + c.line + ">");
        const std::string text = std::string("[s]\n") + c.line + "\n";
        for (const std::string& bytes : {text, Utf16(text)}) {
            EXPECT_EQ(ReadDump(bytes, TIniReading::Exact), c.exact);
            EXPECT_EQ(ReadDump(bytes, TIniReading::Common), c.common);
        }
    }
}

// Lines before the first header: ignored exactly; in the common reading a
// first section with the empty name, only when one of them is an entry.
TEST(IniReading, LinesBeforeTheFirstHeader) {
    const struct {
        const char* text;
        std::string exact, common;
    } cases[] = {
        {"NAME=\"Debian\"\nID = debian\n", "", "[]\n  <NAME>=<\"Debian\">\n  <ID>=<debian>\n"},
        {"# only a comment\n\n[s]\nk=v\n", "[s]\n  <k>=<v>\n", "[s]\n  <k>=<v>\n"},
        {"a=1\n[s]\n[]\nb=2\n", "[s]\n[]\n  <b>=<2>\n", "[]\n  <a>=<1>\n[s]\n[]\n  <b>=<2>\n"},
        {"; c\nflag\n[s]\n", "[s]\n", "[]\n  <flag>=<>\n[s]\n"},
        {"  \n", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        for (const std::string& bytes : {std::string(c.text), Utf16(c.text)}) {
            EXPECT_EQ(ReadDump(bytes, TIniReading::Exact), c.exact);
            EXPECT_EQ(ReadDump(bytes, TIniReading::Common), c.common);
        }
    }
}

// The exact reading is LoadINI's; a lookup finds the trimmed names.
TEST(IniReading, ExactIsLoadINIAndCommonFindsTrimmedNames) {
    const std::string text = "x = 0\n[PHP]\n; Maximum amount of memory\nmemory_limit = 128M\n";
    EXPECT_EQ(ReadDump(text, TIniReading::Exact), LoadDump(text));
    ScratchDir dir;
    WriteBytes(dir / "php.ini", text);
    TZemDIZEvar store(nullptr);
    ReadINI(store, U16(dir / "php.ini"), TIniReading::Common);
    EXPECT_EQ(store.ReadString(u"PHP", u"memory_limit"), u"128M");
    EXPECT_EQ(store.IdentCount(u"PHP"), 1);
    EXPECT_EQ(store.SectionExists(u""), 0);
    EXPECT_EQ(store.FilePath(), U16(dir / "php.ini"));
}

// Long blanks between ident and value, beyond what an entry record holds
// inline, and a value found after them.
TEST(IniReading, LongBlanksAroundTheEquals) {
    const std::string blanks(70000, ' ');
    const std::string text = "[s]\nk" + blanks + "=" + blanks + "v\nj = w\n";
    EXPECT_EQ(ReadDump(text, TIniReading::Common), "[s]\n  <k>=<v>\n  <j>=<w>\n");
}

}  // namespace
