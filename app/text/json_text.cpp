// JSON string literals for the transcript and the command listing.
#include "json_text.h"

#include <cstdio>

#include "utf8_text.h"

namespace app {

namespace {

const char* const kReplacementCharacter = "\\ufffd";
// Valid in JSON, but line breaks to JavaScript and to Unicode-aware line
// splitting (Python's splitlines), so a transcript line could break apart.
constexpr unsigned int kLineSeparator = 0x2028;
constexpr unsigned int kParagraphSeparator = 0x2029;

bool MustBeEscaped(unsigned int code)
{
    return IsControlCharacter(code) || code == kLineSeparator || code == kParagraphSeparator;
}

void AppendEscaped(std::string& out, unsigned int code)
{
    switch (code) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    default: break;
    }
    char escape[16];
    std::snprintf(escape, sizeof escape, "\\u%04x", code);
    out += escape;
}

}  // namespace

std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size();) {
        Utf8Character character = Utf8CharacterAt(text, at);
        if (character.length == 0) {
            out += kReplacementCharacter;
            ++at;
            continue;
        }
        if (character.code == '"' || character.code == '\\') {
            out += '\\';
            out += static_cast<char>(character.code);
        } else if (MustBeEscaped(character.code)) {
            AppendEscaped(out, character.code);
        } else {
            out.append(text, at, character.length);
        }
        at += character.length;
    }
    out += '"';
    return out;
}

}  // namespace app
