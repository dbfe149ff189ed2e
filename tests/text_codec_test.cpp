// The text layer on its own: line splitting, the UTF conversions that the
// tool and the window share with the store, and the encodings of files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dizevar/utf.h"
#include "format/line_rules.h"
#include "file/file_reader.h"
#include "text/text_encoding.h"
#include "text/utf8.h"

using namespace dizevar;
using namespace dizevar::detail;

namespace {

// CRLF counts as one break, and a lone CR or a lone LF counts as one break each. A break at the
// end adds no empty last line. So "a\n\rb" is LF then CR, two breaks with an empty line between
// them. And "a\r\r\n" is a CR then a CRLF, giving a and one empty line.
TEST(SplitLines, BreaksAtCRLFOrEitherAlone) {
    using Lines = std::vector<std::u16string>;
    struct Case {
        std::u16string text;
        Lines lines;
    } cases[] = {
        {u"", {}},
        {u"a", {u"a"}},
        {u"a\r\nb", {u"a", u"b"}},
        {u"a\rb", {u"a", u"b"}},
        {u"a\nb", {u"a", u"b"}},
        {u"a\n\rb", {u"a", u"", u"b"}},
        {u"a\r\n", {u"a"}},
        {u"\n", {u""}},
        {u"\r\n\r\n", {u"", u""}},
        {u"a\r\r\n", {u"a", u""}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << Utf16ToUtf8(c.text);
}

TEST(Utf8ToUtf16, RefusesEveryIllFormedSequence) {
    const std::string bad[] = {"\x80",
                               "\xC1\xBF",
                               "\xE0\x9F\xBF",
                               "\xED\xA0\x80",
                               "\xF0\x8F\xBF\xBF",
                               "\xF4\x90\x80\x80",
                               "\xF5\x80\x80\x80",
                               "\xE2\x82",
                               "\xFF",
                               "abcdefgh\xC3"};
    // The last sample puts its fault after a run of plain ASCII, checking that it is still caught
    // there.
    for (const std::string& b : bad) EXPECT_FALSE(Utf8ToUtf16(b)) << ::testing::PrintToString(b);
    // Well-formed sequences up to the highest code point decode, including the ones next to the
    // refused ranges.
    EXPECT_EQ(Utf8ToUtf16("\xF4\x8F\xBF\xBF\xEF\xBF\xBF\xC2\x80 abcdefghij"), u"\U0010FFFF\uFFFF\u0080 abcdefghij");
}

TEST(Utf16ToUtf8, ReplacesLoneSurrogates) {
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0xD83D, 0xDE00, 0xD800};
    // Each lone half becomes the three-byte replacement sequence. The real pair D83D DE00 stays
    // one four-byte character, and the unpaired D800 at the very end is replaced too.
    EXPECT_EQ(Utf16ToUtf8(std::u16string_view(lone, 7)),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

// The store's form of a text: every UTF-16 text, lone surrogates included,
// has a form of its own that reads back to it; well-formed UTF-8 is its own
// form, and the save's mend of lone surrogates gives what WriteUtf8 writes.
TEST(GeneralisedUtf8, EveryUtf16TextRoundTripsThroughItsOwnForm) {
    // The last text has a pair followed by a lone high half: the pair must be kept, and only the
    // final unit treated as lone.
    const std::u16string texts[] = {u"",
                                    u"plain ascii = value",
                                    u"\u00e9\u20ac\uffff",
                                    u"\U0001F600 pair",
                                    std::u16string(1, char16_t(0xD800)),
                                    std::u16string(1, char16_t(0xDC00)),
                                    std::u16string({char16_t(0xDC00), char16_t(0xD800)}),  // two lone halves
                                    std::u16string({u'a', char16_t(0xDBFF), u'b', char16_t(0xDFFF)}),
                                    std::u16string({char16_t(0xD83D), char16_t(0xDE00), char16_t(0xD83D)})};
    std::vector<std::string> forms;
    for (const std::u16string& t : texts) {
        const std::string form = Utf16ToGeneralisedUtf8(t);
        EXPECT_EQ(GeneralisedUtf8ToUtf16(form), t) << ::testing::PrintToString(form);
        // Mending the form gives the same bytes as converting the UTF-16 text directly, so a lone
        // half ends up replaced both ways.
        EXPECT_EQ(GeneralisedToUtf8(form), Utf16ToUtf8(t));
        if (FindLoneSurrogate(t) == std::u16string_view::npos) EXPECT_EQ(form, Utf16ToUtf8(t));
        // No two texts share a form, so no information is lost.
        for (const std::string& other : forms) EXPECT_NE(form, other);
        forms.push_back(form);
    }
    // A lone high half gets a three-byte form of its own instead of the replacement sequence,
    // which is what lets it read back unchanged.
    EXPECT_EQ(Utf16ToGeneralisedUtf8(std::u16string(1, char16_t(0xD800))), "\xED\xA0\x80");
}

TEST(EncodeText, AsciiPlainEverythingElseUtf8WithMark) {
    EXPECT_EQ(EncodeText(u""), "");
    // Text up to 0x7F is written as plain bytes with no mark.
    EXPECT_EQ(EncodeText(u"[a]\r\n\x7f"), "[a]\r\n\x7f");
    // A single character above 0x7F turns the whole text into UTF-8 with a mark.
    EXPECT_EQ(EncodeText(u"\u0080"), "\xEF\xBB\xBF\xC2\x80");
}

using detail::TTextEncoding;

const TTextEncoding kEncodings[] = {TTextEncoding::Utf8, TTextEncoding::Utf8Bom, TTextEncoding::Utf16Le,
                                    TTextEncoding::Utf16Be, TTextEncoding::Windows1252};

TEST(Encode, WritesEachEncodingWithItsMark) {
    const struct {
        std::u16string text;
        TTextEncoding encoding;
        std::string bytes;
    } cases[] = {
        {u"a\u00e9\u20ac", TTextEncoding::Utf8, "a\xC3\xA9\xE2\x82\xAC"},
        {u"a\u00e9\u20ac", TTextEncoding::Utf8Bom,
         "\xEF\xBB\xBF"
         "a\xC3\xA9\xE2\x82\xAC"},
        {u"a\u00e9\u20ac", TTextEncoding::Utf16Le,
         std::string("\xFF\xFE"
                     "a\0\xE9\0\xAC\x20",
                     8)},
        {u"a\u00e9\u20ac", TTextEncoding::Utf16Be, std::string("\xFE\xFF\0a\0\xE9\x20\xAC", 8)},
        {u"a\u00e9\u20ac", TTextEncoding::Windows1252, "a\xE9\x80"},
        {u"\U0001F600", TTextEncoding::Utf16Le, std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6)},
        {u"\u0081\u008D\u008F\u0090\u009D\u00FF", TTextEncoding::Windows1252, "\x81\x8D\x8F\x90\x9D\xFF"},
        {u"", TTextEncoding::Utf8Bom, "\xEF\xBB\xBF"},
        {u"", TTextEncoding::Utf8, ""},
    };
    // UTF-16 LE writes a pair as two units, low byte first. U+0081, U+008D, U+008F, U+0090, U+009D
    // and U+00FF are written in Windows-1252 as the byte of the same value. An empty text in UTF-8
    // with mark is still the three mark bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.text) + " in encoding " + std::to_string(static_cast<int>(c.encoding)));
        EXPECT_EQ(detail::Encode(c.text, c.encoding), c.bytes);
    }
}

TEST(Encode, Windows1252RefusesWhatItCannotRepresent) {
    // U+0080 cannot be written in Windows-1252, because byte 0x80 already stands for the euro sign
    // in the case above.
    const std::u16string unrepresentable[] = {u"\u0080", u"ab\u4e2d", u"\u0100", std::u16string(1, char16_t(0xD800))};
    for (const std::u16string& text : unrepresentable) {
        EXPECT_EQ(detail::Encode(text, TTextEncoding::Windows1252), std::nullopt) << Utf16ToUtf8(text);
        EXPECT_TRUE(detail::Encode(text, TTextEncoding::Utf8Bom));
    }
}

// A mark decides alone: mark bytes followed by ill-formed bytes are still UTF-8 with mark. Without
// a mark, well-formed UTF-8, including empty or ASCII text, is UTF-8. Anything else, such as a
// cut-off mark, is Windows-1252.
TEST(DetectEncoding, MarkFirstThenWellFormedUtf8ElseWindows1252) {
    const struct {
        std::string bytes;
        TTextEncoding encoding;
    } cases[] = {
        {"", TTextEncoding::Utf8},
        {"[a]\r\nk=v", TTextEncoding::Utf8},
        {"caf\xC3\xA9", TTextEncoding::Utf8},
        {"caf\xE9", TTextEncoding::Windows1252},
        {"\xC3", TTextEncoding::Windows1252},
        {"\xEF\xBB\xBF", TTextEncoding::Utf8Bom},
        {"\xEF\xBB\xBF\xFF", TTextEncoding::Utf8Bom},
        {"\xFF\xFE", TTextEncoding::Utf16Le},
        {"\xFE\xFFx", TTextEncoding::Utf16Be},
        {"\xEF\xBB", TTextEncoding::Windows1252},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detail::DetectEncoding(c.bytes), c.encoding) << ::testing::PrintToString(c.bytes);
}

// Every encoding gives back what it wrote: by its decoding alone, and, where
// the file tells its encoding by a mark, by the load's decoding too.
TEST(Encode, EveryEncodingDecodesBackToTheText) {
    // Every character that Windows-1252 has, each byte's own.
    std::string everyByte;
    // Byte 0 is left out, so the text holds no NUL.
    for (int b = 1; b < 256; ++b) everyByte += static_cast<char>(b);
    const std::u16string every1252 = *detail::DecodeAs(everyByte, TTextEncoding::Windows1252);
    const std::u16string texts[] = {u"", u"[s]\r\nk=v\r\n", every1252};
    for (TTextEncoding encoding : kEncodings) {
        for (const std::u16string& text : texts) {
            SCOPED_TRACE(std::to_string(static_cast<int>(encoding)) + ": " + Utf16ToUtf8(text));
            const std::optional<std::string> bytes = detail::Encode(text, encoding);
            ASSERT_TRUE(bytes);
            // The mark's length is cut off before decoding, because DecodeAs handles the body
            // only.
            const size_t mark = detail::MarkBytes(detail::MarkOf(encoding)).size();
            EXPECT_EQ(detail::DecodeAs(std::string_view(*bytes).substr(mark), encoding), text);
            // Only encodings that write a mark are checked through detection, since without a mark
            // the bytes alone may be read as a different encoding.
            if (mark != 0) {
                EXPECT_EQ(detail::DetectEncoding(*bytes), encoding);
                EXPECT_EQ(DecodeText(*bytes), text);
            }
        }
    }
}

TEST(DecodeAs, RefusesIllFormedUtf8AndDropsAnOddUtf16Byte) {
    EXPECT_EQ(detail::DecodeAs("a\xC3", TTextEncoding::Utf8), std::nullopt);
    // In "a\0b", the pair "a\0" gives a, and the odd trailing b is dropped.
    EXPECT_EQ(detail::DecodeAs(std::string("a\0b", 3), TTextEncoding::Utf16Le), u"a");
    // Big-endian "\0a" gives a, and the leftover \0 is dropped.
    EXPECT_EQ(detail::DecodeAs(std::string("\0a\0", 3), TTextEncoding::Utf16Be), u"a");
}

}  // namespace
