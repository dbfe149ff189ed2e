// The typed readings of values: which texts each type takes, its limits,
// and that nothing depends on the locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>

#include "dizevar/ini_values.h"

using namespace dizevar;

// Only whole matches of a listed word count: a leading space, a trailing character or a prefix
// such as "t" gives no value.
TEST(ParseBool, TakesTheFourPairsInAnyAsciiCase) {
    const struct {
        const char* text;
        std::optional<bool> value;
    } cases[] = {
        {"true", true},
        {"YES", true},
        {"On", true},
        {"1", true},
        {"false", false},
        {"No", false},
        {"OFF", false},
        {"0", false},
        {"", std::nullopt},
        {"t", std::nullopt},
        {" true", std::nullopt},
        {"2", std::nullopt},
        {"enabled", std::nullopt},
        {"yes!", std::nullopt},
    };
    // The streamed text names the failing case, since the table has no other label.
    for (const auto& c : cases) EXPECT_EQ(ParseBool(c.text), c.value) << c.text;
}

TEST(ParseInteger, DecimalOrHexWithinTheTypesRange) {
    EXPECT_EQ(ParseInteger<int>("42"), 42);
    EXPECT_EQ(ParseInteger<int>("-42"), -42);
    EXPECT_EQ(ParseInteger<int>("+7"), 7);
    EXPECT_EQ(ParseInteger<int>("0x1F"), 31);
    EXPECT_EQ(ParseInteger<int>("0XfF"), 255);
    EXPECT_EQ(ParseInteger<int>("-0x10"), -16);
    EXPECT_EQ(ParseInteger<int8_t>("127"), 127);
    EXPECT_EQ(ParseInteger<int8_t>("-128"), -128);
    // int8_t holds -128 through 127, so 128 and -129 each fall one past an end and give no value.
    EXPECT_EQ(ParseInteger<int8_t>("128"), std::nullopt);
    EXPECT_EQ(ParseInteger<int8_t>("-129"), std::nullopt);
    EXPECT_EQ(ParseInteger<uint16_t>("65535"), 65535);
    EXPECT_EQ(ParseInteger<uint16_t>("65536"), std::nullopt);
    EXPECT_EQ(ParseInteger<uint16_t>("-1"), std::nullopt);
    // An unsigned type refuses any minus sign, even on zero.
    EXPECT_EQ(ParseInteger<uint16_t>("-0"), std::nullopt);
    EXPECT_EQ(ParseInteger<int64_t>("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(ParseInteger<int64_t>("9223372036854775807"), std::numeric_limits<int64_t>::max());
    // One past the int64_t maximum gives no value rather than wrapping around.
    EXPECT_EQ(ParseInteger<int64_t>("9223372036854775808"), std::nullopt);
    EXPECT_EQ(ParseInteger<uint64_t>("18446744073709551615"), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(ParseInteger<uint64_t>("18446744073709551616"), std::nullopt);
    // Surrounding spaces, doubled signs, a sign after the hex prefix, fractions, exponents and a
    // binary prefix all make an int reading fail.
    for (const char* bad : {"", "-", "+", "0x", "12abc", " 1", "1 ", "1.0", "--1", "+-1", "0x-1", "1e3", "0b1"})
        EXPECT_EQ(ParseInteger<int>(bad), std::nullopt) << bad;
}

TEST(ParseDouble, ReadsAsFromCharsDoesWhateverTheLocale) {
    // A locale with a decimal comma must not change the reading, where one is installed.
    const char* const commaLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"};
    // The first locale that setlocale accepts is kept; where none is installed, the checks run
    // under the current locale.
    for (const char* name : commaLocales)
        if (std::setlocale(LC_ALL, name)) break;
    EXPECT_EQ(ParseDouble("1.5"), 1.5);
    EXPECT_EQ(ParseDouble("-2.5e3"), -2500.0);
    EXPECT_EQ(ParseDouble("+3"), 3.0);
    EXPECT_TRUE(std::isinf(*ParseDouble("inf")));
    // "1,5" is refused even under a comma locale, and "1e999" lies beyond the double range, so it
    // gives no value while "inf" is taken.
    for (const char* bad : {"", "1,5", "1.5x", " 1", "++1", "+-1", "1e999", "abc"})
        EXPECT_EQ(ParseDouble(bad), std::nullopt) << bad;
    // The C locale is set again so that later tests do not run under a comma locale.
    std::setlocale(LC_ALL, "C");
}

TEST(FormatDouble, ShortestTextThatReadsBackExactly) {
    EXPECT_EQ(FormatDouble(0.1), "0.1");
    EXPECT_EQ(FormatDouble(2.0), "2");
    EXPECT_EQ(FormatDouble(-1e300), "-1e+300");
    // Each value, including 0.1 + 0.2 (not exactly 0.3) and the smallest positive double, must
    // read back equal to itself.
    for (double d : {0.1 + 0.2, 1.0 / 3.0, 6.02214076e23, -0.0, 5e-324})
        EXPECT_EQ(ParseDouble(FormatDouble(d)), d) << FormatDouble(d);
}
