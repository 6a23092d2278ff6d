// Decoding UTF-8 one character at a time.
#include "utf8_text.h"

namespace app {

namespace {

// Decodes and validates UTF-8 by hand, and cuts text without splitting a character.
// Utf8CharacterAt reports malformed input as length 0, so a caller walking a text must step over
// such a byte itself.
constexpr unsigned int FIRST_PRINTABLE = 0x20;
constexpr unsigned int DELETE = 0x7F;
constexpr unsigned int LAST_C1_CONTROL = 0x9F;
constexpr unsigned int LAST_CODE_POINT = 0x10FFFF;
constexpr unsigned int FIRST_SURROGATE = 0xD800;
constexpr unsigned int LAST_SURROGATE = 0xDFFF;
constexpr std::size_t MAX_CONTINUATION_BYTES = 3;

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

}  // namespace

Utf8Character Utf8CharacterAt(const std::string& text, std::size_t at)
{
    unsigned char lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    unsigned int minimum = 0;
    unsigned int code = 0;
    if (lead < 0x80)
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
    // Checked before the loop, so a sequence cut off by the end of the text is invalid and not
    // read past.
    if (at + length > text.size())
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        unsigned char next = static_cast<unsigned char>(text[at + i]);
        if (!IsContinuation(next))
            return {};
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (next & 0x3F);
    }
    bool surrogate = code >= FIRST_SURROGATE && code <= LAST_SURROGATE;
    // The minimum rejects overlong forms: C0 80 decodes to 0, below the 0x80 a two-byte sequence
    // must reach.
    if (code < minimum || code > LAST_CODE_POINT || surrogate)
        return {};
    return {length, code};
}

bool IsControlCharacter(unsigned int code)
{
    return code < FIRST_PRINTABLE || (code >= DELETE && code <= LAST_C1_CONTROL);
}

std::string Utf8Prefix(const std::string& text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    std::size_t cut = bytes;
    // Steps back while the first byte left out is a continuation byte. For 61 E2 82 AC and a limit
    // of 3, the cut moves from 3 to 1 and only 61 stays. The bound of three stops stray
    // continuation bytes from eating further back.
    for (std::size_t back = 0; back < MAX_CONTINUATION_BYTES && cut > 0; ++back) {
        if (!IsContinuation(static_cast<unsigned char>(text[cut])))
            break;
        --cut;
    }
    return text.substr(0, cut);
}

}  // namespace app
