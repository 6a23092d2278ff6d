// The one rule for names that are not valid UTF-8, shared by every name the
// export writes into a file or uses as a file name: each byte that is not
// part of a well-formed UTF-8 character becomes U+FFFD.
#pragma once

#include "c4d.h"

// U+FFFD, the replacement character, in UTF-8.
constexpr char UTF8_REPLACEMENT[] = "\xEF\xBF\xBD";

// The length of the character that starts at `text[at]` (1 for an ASCII
// byte), or 0 when the byte there is to be replaced: it starts no
// well-formed UTF-8 sequence (a stray continuation byte, an overlong form,
// a surrogate, a code point above U+10FFFF, a sequence cut short), or it
// starts U+FFFE or U+FFFF, which XML does not allow either.
LONG NameCharacterAt(const char* text, LONG size, LONG at);
