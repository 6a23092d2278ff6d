// JSON string literals for the transcript and the command listing.
#include "json_text.h"

#include <cstdio>

namespace app {

namespace {

// Builds a quoted JSON string from bytes that need not be valid UTF-8. JsonString advances by what
// Utf8SequenceLength returns: 0 replaces one byte, 1 goes through AppendEscaped, and longer
// sequences are copied unchanged. The result is therefore valid UTF-8 whatever the input.
const char* const REPLACEMENT_CHARACTER = "\\ufffd";
constexpr unsigned char FIRST_PRINTABLE = 0x20;

// Length of the valid UTF-8 sequence at `at`, or 0 when it is invalid.
std::size_t Utf8SequenceLength(const std::string& text, std::size_t at)
{
    unsigned char lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    unsigned int minimum = 0;
    unsigned int code = 0;
    if (lead < 0x80)
        return 1;
    // The lead byte's high bits give the length, and `minimum` is the smallest code that needs
    // that many bytes.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, code = lead & 0x07;
    } else {
        // A continuation byte without a lead (0x80 to 0xBF) ends up here, as does 0xF8 and above.
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        unsigned char next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // The minimum rejects overlong forms: 0xC0 0xAF decodes to 0x2F, which is below 0x80, so the
    // result is 0.
    return code < minimum || code > 0x10FFFF || surrogate ? 0 : length;
}

void AppendEscaped(std::string& out, unsigned char c)
{
    switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    default: break;
    }
    if (c < FIRST_PRINTABLE) {
        char code[8];
        std::snprintf(code, sizeof code, "\\u%04x", c);
        out += code;
        return;
    }
    out += static_cast<char>(c);
}

}  // namespace

std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = Utf8SequenceLength(text, at);
        if (length == 0) {
            out += REPLACEMENT_CHARACTER;
            // Decoding resumes at the very next byte, so 0xE2 0x82 followed by 'A' gives two
            // replacement characters and then the A.
            ++at;
        } else if (length == 1) {
            AppendEscaped(out, static_cast<unsigned char>(text[at]));
            ++at;
        } else {
            out.append(text, at, length);
            at += length;
        }
    }
    out += '"';
    return out;
}

}  // namespace app
