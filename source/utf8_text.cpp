// The check of one character of a name, by the table of well-formed UTF-8
// byte sequences (Unicode, Table 3-7).
#include "utf8_text.h"

namespace {

constexpr unsigned char ASCII_END = 0x80;
constexpr unsigned char CONTINUATION_LOW = 0x80;
constexpr unsigned char CONTINUATION_HIGH = 0xBF;

struct SequenceForm {
    unsigned char leadLow, leadHigh;      // the range of the first byte
    unsigned char secondLow, secondHigh;  // the range of the second byte
    LONG length;
};

// Lead bytes C0, C1 and F5 to FF start no sequence; the narrower second
// byte ranges exclude overlong forms, surrogates and code points above
// U+10FFFF.
constexpr SequenceForm FORMS[] = {
    {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3}, {0xE1, 0xEC, 0x80, 0xBF, 3},
    {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4},
    {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
};

bool InRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

LONG WellFormedLength(const char* text, LONG size, LONG at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    for (const SequenceForm& form : FORMS) {
        if (!InRange(lead, form.leadLow, form.leadHigh))
            continue;
        if (at + form.length > size ||
            !InRange(static_cast<unsigned char>(text[at + 1]), form.secondLow, form.secondHigh))
            return 0;
        for (LONG k = 2; k < form.length; ++k)
            if (!InRange(static_cast<unsigned char>(text[at + k]), CONTINUATION_LOW, CONTINUATION_HIGH))
                return 0;
        return form.length;
    }
    return 0;
}

// U+FFFE and U+FFFF: EF BF BE and EF BF BF.
bool IsXmlNoncharacter(const char* sequence, LONG length)
{
    constexpr LONG threeBytes = 3;
    constexpr unsigned char lead = 0xEF, second = 0xBF, lastLow = 0xBE;
    return length == threeBytes && static_cast<unsigned char>(sequence[0]) == lead &&
           static_cast<unsigned char>(sequence[1]) == second && static_cast<unsigned char>(sequence[2]) >= lastLow;
}

}  // namespace

LONG NameCharacterAt(const char* text, LONG size, LONG at)
{
    if (static_cast<unsigned char>(text[at]) < ASCII_END)
        return 1;
    const LONG length = WellFormedLength(text, size, at);
    return IsXmlNoncharacter(text + at, length) ? 0 : length;
}
