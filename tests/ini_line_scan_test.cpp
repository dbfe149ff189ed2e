// The load splits lines a block of characters at a time, over the bytes of
// an unmarked ASCII file and over code units otherwise, and starts again on
// the code units when it meets a byte that is not ASCII. These tests hold
// its sections against a plain character-by-character reading of the same
// decoded text, for lines that cross block edges in every way.
#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "test_support.h"
#include "file/file_reader.h"
#include "format/line_scan.h"

using namespace dizevar;
using namespace dizevar::detail;
using namespace dizevar::testing;

namespace {

// The store's dump, read the plain way from the decoded text.
std::string PlainDump(const std::string& bytes) {
    const std::u16string text = DecodeText(bytes);
    std::string out;
    bool inSection = false;
    size_t i = 0;
    while (i < text.size()) {
        size_t j = i;
        while (j < text.size() && text[j] != u'\r' && text[j] != u'\n') ++j;
        const std::u16string line = text.substr(i, j - i);
        if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
            out += "[" + Utf16ToUtf8(line.substr(1, line.size() - 2)) + "]\n";
            inSection = true;
        } else if (!line.empty() && inSection) {
            const size_t eq = line.find(u'=');
            const std::u16string ident = eq == std::u16string::npos ? u"" : line.substr(0, eq);
            const std::u16string value = eq == std::u16string::npos ? line : line.substr(eq + 1);
            out += "  <" + Utf16ToUtf8(ident) + ">=<" + Utf16ToUtf8(value) + ">\n";
        }
        if (j < text.size() && text[j] == u'\r' && j + 1 < text.size() && text[j + 1] == u'\n') ++j;
        i = j + 1;
    }
    return out;
}

// Lines of 0 to 40 characters, and some of up to 200 that span whole
// blocks of the scan, "=" anywhere or nowhere, every kind of break; some
// files get a character that is not ASCII, or a NUL, at a random place.
std::string RandomFile(std::mt19937& rng, int variant) {
    const char* breaks[] = {"\r\n", "\n", "\r", "\n\r"};
    std::string bytes;
    for (int line = 0; line < 60; ++line) {
        const unsigned len = rng() % 8 == 0 ? rng() % 201 : rng() % 41;
        std::string s(len, 'a');
        for (char& c : s) c = "abc xyz;#[]"[rng() % 11];
        if (len > 0 && rng() % 3) s[rng() % len] = '=';
        if (len > 0 && rng() % 2 == 0) s[rng() % len] = '=';
        if (rng() % 5 == 0) s = "[" + s + "]";
        bytes += s + breaks[rng() % 4];
    }
    const size_t at = rng() % (bytes.size() + 1);
    if (variant == 1) bytes.insert(at, "\xC3\xA9");  // UTF-8 é
    if (variant == 2) bytes.insert(at, "\xE9");      // Windows-1252 é
    if (variant == 3) bytes.insert(at, std::string(1, '\0'));
    if (variant == 4) bytes.insert(0, "\xEF\xBB\xBF");  // a mark: no byte scan
    return bytes;
}

TEST(IniLineScan, SplitsAsAPlainReadingDoes) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        for (int variant = 0; variant < 5; ++variant) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " variant " + std::to_string(variant));
            const std::string bytes = RandomFile(rng, variant);
            ASSERT_EQ(LoadDump(bytes), PlainDump(bytes));
        }
    }
}

// A line the load tells from its first byte alone is an entry whatever
// follows; and where it leaves the kind open, some line with that first
// byte is not an entry, so no line is read whole without need.
template <TIniReading R>
void ExpectFirstBytesTellEntries() {
    const std::vector<std::string> tails = {"", "]", "=v", "k", " ", " ]", "x]", "=]", "; c", "[s]"};
    for (int c = 1; c < 256; ++c) {
        if (c == '\r' || c == '\n') continue;
        SCOPED_TRACE("first byte " + std::to_string(c));
        bool someOther = false;
        for (const std::string& tail : tails) {
            const std::string line = std::string(1, static_cast<char>(c)) + tail;
            const TLineKind kind = ReadLineAs<R>(std::string_view(line), line.find('=')).kind;
            if (BeginsAnEntry<R>(static_cast<char>(c))) EXPECT_EQ(kind, TLineKind::Entry) << line;
            someOther = someOther || kind != TLineKind::Entry;
        }
        if (!BeginsAnEntry<R>(static_cast<char>(c))) EXPECT_TRUE(someOther);
    }
}

TEST(IniLineScan, AFirstByteTellsAnEntryExactlyWhenTheLineRulesDo) {
    ExpectFirstBytesTellEntries<TIniReading::Exact>();
    ExpectFirstBytesTellEntries<TIniReading::Common>();
}

#if defined(__SSE2__)
// Where a scan of line starts says lines begin, then its result.
template <bool kStopAtNonAscii, class Scan>
std::vector<std::string> StartsReported(std::string_view text, Scan&& scan) {
    std::vector<std::string> items;
    const TScan result = scan(text, [&](size_t at, uint64_t starts) {
        for (; starts != 0; starts &= starts - 1)
            items.push_back(std::to_string(at + static_cast<size_t>(std::countr_zero(starts))));
    });
    // After NotAscii the lines reported before it differ, and are dropped.
    if (result == TScan::NotAscii) items.clear();
    items.push_back("result " + std::to_string(static_cast<int>(result)));
    return items;
}

template <bool kStopAtNonAscii>
void ExpectBlockScanAsLineScan(const std::string& bytes) {
    const auto byBlocks = [](std::string_view t, auto&& onStarts) {
        return scan::ScanByteLineStarts<kStopAtNonAscii>(t, onStarts);
    };
    const auto byLines = [](std::string_view t, auto&& onStarts) {
        return ScanLineStartsByLines<kStopAtNonAscii>(t, onStarts);
    };
    ASSERT_EQ(StartsReported<kStopAtNonAscii>(bytes, byBlocks), StartsReported<kStopAtNonAscii>(bytes, byLines));
}

TEST(IniLineScan, TheBlockScanOfLineStartsReportsWhatALineAtATimeDoes) {
    std::vector<std::string> texts = {"", std::string("\0k=v", 4), "\n\n\r\n", "k", "[s]", std::string(64, '\n') + "k"};
    // Lines that begin at every place of a block and run past its end.
    for (size_t pad = 0; pad < 70; ++pad) texts.push_back(std::string(pad, 'x') + "\r\n[s]\r\n k=1\r\n;c\nk=2");
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        for (int variant = 0; variant < 4; ++variant) texts.push_back(RandomFile(rng, variant));
    }
    for (const std::string& bytes : texts) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        ExpectBlockScanAsLineScan<true>(bytes);
        ExpectBlockScanAsLineScan<false>(bytes);
    }
}
#endif

TEST(IniLineScan, ATextOfOnlyBlankLinesOrBeginningWithNulHasNoLinesOrNoSections) {
    // Lines but no header: the load replaces the store with nothing.
    ScratchDir dir;
    TZemDIZEvar store(nullptr);
    store.WriteString(u"s", u"k", u"v");
    WriteBytes(dir / "blank.ini", std::string(40, '\n'));
    store.LoadINI(U16(dir / "blank.ini"));
    EXPECT_EQ(store.SectionCount(), 0);
    // A NUL first: no lines, so the store stays as it was.
    store.WriteString(u"s", u"k", u"v");
    WriteBytes(dir / "nul.ini", std::string("\0[s]\r\nk=v\r\n", 11));
    store.LoadINI(U16(dir / "nul.ini"));
    EXPECT_EQ(store.SectionCount(), 1);
    EXPECT_EQ(store.FilePath(), U16(dir / "blank.ini"));
}

TEST(IniLineScan, AnIdentToldFromTheLinesStartIsTheExactReadingsIdent) {
    // Each line as the load hands it over: from its start to the end of the
    // text, with what follows its break. The answer must be the split of
    // the exact reading, for idents that are, are almost, and are not it.
    const std::vector<std::string> texts = {"k=v\r\nnext=1",
                                            "k==v",
                                            "=v",
                                            "==",
                                            "novalue\r\nk=1",
                                            "k",
                                            "k=",
                                            "ab=c",
                                            "a b = c",
                                            "[x]=y",
                                            std::string("a\0=b", 4),
                                            "k\r=v",
                                            "k\n=v",
                                            "abcdefghijklmnopqrstuvwxyz=1",
                                            "é=ü"};
    const std::vector<std::string> idents = {"",
                                             "k",
                                             "k=",
                                             "=",
                                             "a b ",
                                             "ab",
                                             "a",
                                             "novalue",
                                             "k\r",
                                             "[x]",
                                             std::string("a\0", 2),
                                             "abcdefghijklmnopqrstuvwxyz",
                                             "é",
                                             "kk"};
    for (const std::string& text : texts) {
        const char* const p = text.data();
        const char* const end = p + text.size();
        const std::string_view line(p, static_cast<size_t>(FindLineEnd(p, end) - p));
        const TLineParts parts = ReadLineAs<TIniReading::Exact>(line, line.find('='));
        ASSERT_EQ(parts.kind, TLineKind::Entry) << text;
        for (const std::string& ident : idents) {
            SCOPED_TRACE(::testing::PrintToString(text) + " / " + ::testing::PrintToString(ident));
            const bool is = line.substr(parts.nameBegin, parts.nameEnd - parts.nameBegin) == ident;
            EXPECT_EQ(ExactValueAfterIdent(p, end, ident), is ? p + parts.valueBegin : nullptr);
        }
    }
}

}  // namespace
