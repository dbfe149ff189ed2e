// The text layer on its own: line splitting and the UTF conversions that
// the tool and the window share with the store.
#include <gtest/gtest.h>

#include "dizevar/text_reader.h"
#include "dizevar/text_writer.h"
#include "dizevar/utf.h"

using namespace dizevar;

namespace {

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
    const std::string bad[] = {"\x80",         "\xC1\xBF",         "\xE0\x9F\xBF", "\xED\xA0\x80",
                               "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xE2\x82",
                               "\xFF",         "abcdefgh\xC3"};
    for (const std::string& b : bad) EXPECT_FALSE(Utf8ToUtf16(b)) << ::testing::PrintToString(b);
    EXPECT_EQ(Utf8ToUtf16("\xF4\x8F\xBF\xBF\xEF\xBF\xBF\xC2\x80 abcdefghij"),
              u"\U0010FFFF\uFFFF\u0080 abcdefghij");
}

TEST(Utf16ToUtf8, ReplacesLoneSurrogates) {
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0xD83D, 0xDE00, 0xD800};
    EXPECT_EQ(Utf16ToUtf8(std::u16string_view(lone, 7)),
              "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

TEST(EncodeText, AsciiPlainEverythingElseUtf8WithMark) {
    EXPECT_EQ(EncodeText(u""), "");
    EXPECT_EQ(EncodeText(u"[a]\r\n\x7f"), "[a]\r\n\x7f");
    EXPECT_EQ(EncodeText(u"\u0080"), "\xEF\xBB\xBF\xC2\x80");
}

}  // namespace
