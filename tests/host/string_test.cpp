// The host's String: UTF-8 lengths and copies, concatenation, and the
// number texts of LongToString and RealToString.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "c4d_string.h"

namespace {

// Checks number texts by parsing them back or by comparing them with exact expected strings, and
// checks String by its UTF-8 bytes. This helper parses with from_chars, which ignores the locale,
// and expects the whole text to be used up, so trailing characters count as a failure.
float ReadBack(const std::string& text)
{
    float value = 0;
    std::from_chars_result end = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(end.ptr, text.data() + text.size()) << text;
    return value;
}

TEST(RealToString, ReadsBackAsTheSameFloatWithoutExponentOrComma)
{
    // Includes both zeros, both ends of the float range and denormals. 1e-45f rounds to the
    // smallest denormal and -2.8e-45f to twice that, negated.
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, -0.1f, 0.5f, 1e-7f, 123456.789f, 3.4e38f,
                            -3.4e38f, std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(), 1e-45f, -2.8e-45f, 16777216.0f,
                            16777217.0f, 0.333333343f, -7.25e-3f};
    for (float value : values) {
        std::string text = RealToString(value, -1, -1, 0, '0').Utf8();
        SCOPED_TRACE(text);
        EXPECT_EQ(text.find_first_of("eE,"), std::string::npos);
        float back = ReadBack(text);
        // Compares bits because == takes 0 and -0 as equal.
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << "bits differ";
        EXPECT_EQ(std::signbit(value), text.front() == '-');
    }
}

TEST(RealToString, ShortestDigitsWithAPointOnlyForAFraction)
{
    // The digits are the fewest that identify the float, not its full value: 3.0517578125e-05 is
    // exact, yet 0.000030517578 is enough to read it back. Very small and very large values are
    // padded with zeros instead of getting an exponent.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0"},       {-0.0f, "-0"},     {1.0f, "1"},          {-2.5f, "-2.5"},      {0.1f, "0.1"},
        {100.0f, "100"},   {1e-7f, "0.0000001"}, {1e10f, "10000000000"}, {3.0517578125e-05f, "0.000030517578"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RealToString(c.value).Utf8(), c.text);
}

TEST(RealToString, NotANumberAndInfinity)
{
    EXPECT_EQ(RealToString(std::numeric_limits<float>::quiet_NaN()).Utf8(), "nan");
    // The sign of a NaN is dropped, while that of an infinity is kept.
    EXPECT_EQ(RealToString(-std::numeric_limits<float>::quiet_NaN()).Utf8(), "nan");
    EXPECT_EQ(RealToString(std::numeric_limits<float>::infinity()).Utf8(), "inf");
    EXPECT_EQ(RealToString(-std::numeric_limits<float>::infinity()).Utf8(), "-inf");
}

TEST(LongToString, PlainDecimal)
{
    // The smallest LONG has no positive counterpart, so a conversion that first negates its input
    // would overflow on it.
    const struct {
        LONG value;
        const char* text;
    } cases[] = {{0, "0"}, {7, "7"}, {-1, "-1"}, {1019493, "1019493"},
                 {std::numeric_limits<LONG>::max(), "2147483647"},
                 {std::numeric_limits<LONG>::min(), "-2147483648"}};
    for (const auto& c : cases)
        EXPECT_EQ(LongToString(c.value).Utf8(), c.text);
}

TEST(String, LengthsCountCharactersAndBytes)
{
    // The literal is split before the e because it is a hex digit and would otherwise be read as
    // part of the escape \x9F.
    String text("Gr\xC3\xBC\xC3\x9F" "e");  // "Grüße"
    EXPECT_EQ(text.GetLength(), 5);
    // Two of the five characters take two bytes each: 3 + 2 * 2 = 7. The terminator is not
    // counted.
    EXPECT_EQ(text.GetCStringLen(STRINGENCODING_8BIT), 7);
    EXPECT_EQ(text.GetCStringLen(STRINGENCODING_XBIT), 7);
    EXPECT_FALSE(String().Content());
    // A null pointer is accepted and gives an empty string.
    EXPECT_FALSE(String(nullptr).Content());
    EXPECT_EQ(String("abcdef", 3, STRINGENCODING_XBIT).Utf8(), "abc");
}

TEST(String, GetCStringTerminatesAndNeverCutsACharacter)
{
    String text("a\xC3\xBC" "b");  // "aüb", 4 bytes
    // The limit includes the terminator. With 3 there is room for two bytes, but the second
    // character needs two after the a, so only the a is copied; with 4 both fit.
    const struct {
        LONG max;
        const char* copy;
    } cases[] = {{1, ""}, {2, "a"}, {3, "a"}, {4, "a\xC3\xBC"}, {5, "a\xC3\xBC" "b"}, {64, "a\xC3\xBC" "b"}};
    for (const auto& c : cases) {
        char buffer[64];
        // Filled with a visible character so that a missing terminator shows up as extra text in
        // the comparison.
        std::memset(buffer, 'x', sizeof buffer);
        LONG copied = text.GetCString(buffer, c.max, STRINGENCODING_8BIT);
        EXPECT_STREQ(buffer, c.copy) << "max " << c.max;
        // The result counts the bytes copied, without the terminator.
        EXPECT_EQ(copied, static_cast<LONG>(std::strlen(c.copy)));
    }
    char untouched = 'x';
    // With a limit of 0 there is no room even for the terminator, so nothing may be written.
    EXPECT_EQ(text.GetCString(&untouched, 0), 0);
    EXPECT_EQ(untouched, 'x');
}

TEST(String, ConcatenationAndComparison)
{
    String line = String("<bone id=\"") + LongToString(3) + String("\" />");
    EXPECT_EQ(line.Utf8(), "<bone id=\"3\" />");
    String a("a");
    // The left operand is a named string here, unlike the temporaries joined above, so adding to
    // it in place would be noticed.
    String joined = a + String("b");
    EXPECT_EQ(a.Utf8(), "a");  // an lvalue operand is left as it is
    EXPECT_TRUE(joined == String("ab"));
    EXPECT_TRUE(joined != a);
    joined += String("c");
    EXPECT_EQ(joined.Utf8(), "abc");
}

}  // namespace
