// UTF-8 text as the host program shows it, on the project's one UTF-8
// check (common/utf8.h): control characters, and prefixes that do not end
// inside a character.
#pragma once

#include <cstddef>
#include <string>

#include "utf8.h"

namespace app {

using common::Utf8Character;
using common::Utf8CharacterAt;

// C0 and C1 control characters and DEL.
bool IsControlCharacter(unsigned int code);

// The longest prefix of `text` of at most `bytes` bytes that does not end
// inside a character.
std::string Utf8Prefix(const std::string& text, std::size_t bytes);

}  // namespace app
