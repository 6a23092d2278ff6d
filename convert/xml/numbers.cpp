// OGRE reads numbers with strtod_l and strtol_l/strtoul_l in base 0 (so
// "010" is eight and "0x10" sixteen); from_chars gives the same double for
// the decimal spellings, and every other spelling goes to OGRE's own code.
#include "numbers.h"

#include <OgreStringConverter.h>

#include <charconv>
#include <system_error>

namespace convert {
namespace {

// At most 18 digits: every such integer is exact as a double.
constexpr std::size_t kMostPlainDigits = 18;

bool IsPlainInteger(std::string_view text)
{
    std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    std::size_t digits = text.size() - start;
    if (digits == 0 || digits > kMostPlainDigits || (text[start] == '0' && digits > 1))
        return false;
    for (std::size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// A plain integer read as one (cheaper than as a double, and exact).
ParsedNumber PlainInteger(std::string_view text)
{
    std::int64_t whole = 0;
    std::from_chars(text.data(), text.data() + text.size(), whole);
    ParsedNumber parsed;
    // "-0" is the negative zero, as strtod reads it.
    parsed.value = whole == 0 && text[0] == '-' ? -0.0 : static_cast<double>(whole);
    parsed.form = NumberForm::integer;
    return parsed;
}

bool IsWhole(const ParsedNumber& parsed)
{
    return parsed.form != NumberForm::other;
}

}  // namespace

ParsedNumber ParseNumber(std::string_view text)
{
    if (IsPlainInteger(text))
        return PlainInteger(text);
    ParsedNumber parsed;
    const char* end = text.data() + text.size();
    std::from_chars_result result = std::from_chars(text.data(), end, parsed.value);
    if (result.ec != std::errc() || result.ptr != end)
        return ParsedNumber();
    parsed.form = NumberForm::real;
    return parsed;
}

bool ReadReal(const char* text, const ParsedNumber& parsed, float* value)
{
    if (IsWhole(parsed)) {
        *value = static_cast<float>(parsed.value);
        return true;
    }
    return Ogre::StringConverter::parse(Ogre::String(text), *value);
}

bool ReadInt(const char* text, const ParsedNumber& parsed, std::int32_t* value)
{
    if (parsed.form == NumberForm::integer) {
        // strtol's long narrowed as OGRE narrows it: modulo 2^32.
        *value = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(parsed.value)));
        return true;
    }
    return Ogre::StringConverter::parse(Ogre::String(text), *value);
}

bool ReadUnsigned(const char* text, const ParsedNumber& parsed, std::uint32_t* value)
{
    if (parsed.form == NumberForm::integer) {
        // strtoul negates a '-' number in unsigned arithmetic.
        *value = static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(parsed.value)));
        return true;
    }
    return Ogre::StringConverter::parse(Ogre::String(text), *value);
}

}  // namespace convert
