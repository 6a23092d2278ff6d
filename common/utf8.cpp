// Decoding one UTF-8 character, checked against the forms Unicode allows.
#include "utf8.h"

namespace common {

namespace {

constexpr unsigned char kAsciiEnd = 0x80;
constexpr unsigned int kLastCodePoint = 0x10FFFF;
constexpr unsigned int kFirstSurrogate = 0xD800;
constexpr unsigned int kLastSurrogate = 0xDFFF;
// U+FFFE and U+FFFF, which no XML text may hold.
constexpr unsigned int kFirstXmlNoncharacter = 0xFFFE;
constexpr unsigned int kLastXmlNoncharacter = 0xFFFF;

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

}  // namespace

// The lead byte's high bits choose the length and its low bits begin the code; each following byte
// adds six bits. E2 82 AC starts with 0x2, becomes 0x82 and ends as 0x20AC. `at` must be below
// `size`, as text[at] is read unchecked.
Utf8Character Utf8CharacterAt(const char* text, std::size_t size, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    unsigned int minimum = 0;
    unsigned int code = 0;
    if (lead < kAsciiEnd)
        return {1, lead};
    if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, code = lead & 0x07;
    } else {
        return {};
    }
    // Checked before the loop, which reads up to text[at + length - 1].
    if (at + length > size)
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if (!IsContinuation(next))
            return {};
        code = (code << 6) | (next & 0x3F);
    }
    const bool surrogate = code >= kFirstSurrogate && code <= kLastSurrogate;
    // The minimum refuses overlong forms: C0 AF decodes to 0x2F, below the 0x80 that two bytes
    // must reach. F4 90 80 80 gives 0x110000 and fails as too large.
    if (code < minimum || code > kLastCodePoint || surrogate)
        return {};
    return {length, code};
}

std::size_t NameCharacterLength(const char* text, std::size_t size, std::size_t at)
{
    if (static_cast<unsigned char>(text[at]) < kAsciiEnd)
        return 1;
    const Utf8Character character = Utf8CharacterAt(text, size, at);
    // A failed decode has code 0, so it is not caught by this test and its length 0 is returned
    // below.
    if (character.code >= kFirstXmlNoncharacter && character.code <= kLastXmlNoncharacter)
        return 0;
    return character.length;
}

}  // namespace common
