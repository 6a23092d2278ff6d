// Decoding UTF-8 one character at a time, for the texts the host program
// writes to the transcript and to the terminal.
#pragma once

#include <cstddef>
#include <string>

namespace app {

// The character that starts at `at`: its length in bytes (0 when the bytes
// there are no valid UTF-8) and its code point.
struct Utf8Character {
    std::size_t length = 0;
    unsigned int code = 0;
};
Utf8Character Utf8CharacterAt(const std::string& text, std::size_t at);

// C0 and C1 control characters and DEL.
bool IsControlCharacter(unsigned int code);

// The longest prefix of `text` of at most `bytes` bytes that does not end
// inside a character.
std::string Utf8Prefix(const std::string& text, std::size_t bytes);

}  // namespace app
