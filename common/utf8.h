// The one UTF-8 check of the project: which bytes start a well-formed
// character (Unicode, Table 3-7) and which character they hold. The
// plug-in replaces what fails it in every name it writes, the host
// program shows it escaped.
#pragma once

#include <cstddef>
#include <string>

namespace common {

// U+FFFD, the replacement character, in UTF-8.
constexpr char kUtf8Replacement[] = "\xEF\xBF\xBD";

// The character that starts at `at`: its length in bytes (0 when the bytes
// there start no well-formed character: a stray continuation byte, an
// overlong form, a surrogate, a code point above U+10FFFF, a sequence cut
// short) and its code point.
struct Utf8Character {
    std::size_t length = 0;
    unsigned int code = 0;
};
Utf8Character Utf8CharacterAt(const char* text, std::size_t size, std::size_t at);
inline Utf8Character Utf8CharacterAt(const std::string& text, std::size_t at)
{
    return Utf8CharacterAt(text.data(), text.size(), at);
}

// The length of the character of a name that starts at `at` (1 for an
// ASCII byte), or 0 when the byte there is to be replaced: it starts no
// well-formed character, or it starts U+FFFE or U+FFFF, which XML does not
// allow either.
std::size_t NameCharacterLength(const char* text, std::size_t size, std::size_t at);

}  // namespace common
