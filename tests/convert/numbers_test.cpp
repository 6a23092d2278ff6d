// Numbers come out as OGRE's StringConverter reads them, whether
// std::from_chars reads them or OGRE's own code does: decimal, signed,
// octal and hexadecimal integers, exponents, hexadecimal floats, infinity,
// spaces before and words after the number.
#include <gtest/gtest.h>

#include <OgreStringConverter.h>

#include <cmath>
#include <cstring>

#include "numbers.h"

namespace {

const char* const kSpellings[] = {
    "0", "7", "-7", "123456", "2147483647", "2147483648", "-2147483649", "4294967296", "99999999999999999999",
    "010", "0x1F", "-0x10", "+5", " 5", "\t-3", "1.5", "-0.25", "1e3", "1E-3", "-0", "0.1", "3.4028235e38",
    "1e39", "1e400", "1e-50", "0x1p-2", "inf", "-INF", "nan", "1.5abc", "12 34", "", " ", "abc", "-", ".5", "5.",
};

bool SameFloat(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

TEST(Numbers, AsOgreReadsThem)
{
    for (const char* text : kSpellings) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        const convert::ParsedNumber parsed = convert::ParseNumber(text);
        float real = 0, ogreReal = 0;
        ASSERT_EQ(convert::ReadReal(text, parsed, &real), Ogre::StringConverter::parse(text, ogreReal));
        EXPECT_TRUE(SameFloat(real, ogreReal)) << real << " " << ogreReal;
        std::int32_t integer = 0, ogreInteger = 0;
        ASSERT_EQ(convert::ReadInt(text, parsed, &integer), Ogre::StringConverter::parse(text, ogreInteger));
        EXPECT_EQ(integer, ogreInteger);
        std::uint32_t whole = 0, ogreWhole = 0;
        ASSERT_EQ(convert::ReadUnsigned(text, parsed, &whole), Ogre::StringConverter::parse(text, ogreWhole));
        EXPECT_EQ(whole, ogreWhole);
    }
}

TEST(Numbers, CommonSpellingsAreReadByFromChars)
{
    EXPECT_EQ(convert::ParseNumber("-12").form, convert::NumberForm::integer);
    EXPECT_EQ(convert::ParseNumber("0.4952565").form, convert::NumberForm::real);
    EXPECT_EQ(convert::ParseNumber("1e-05").form, convert::NumberForm::real);
    // Left to OGRE: octal, hexadecimal, a sign or space first, words after.
    for (const char* text : {"010", "0x1F", "+5", " 5", "1.5abc"})
        EXPECT_NE(convert::ParseNumber(text).form, convert::NumberForm::integer) << text;
}

}  // namespace
