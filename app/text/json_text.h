// JSON string literals for the transcript and the command listing.
#pragma once

#include <string>

namespace app {

// `text` as a quoted JSON string: quotes, backslashes, control characters
// (C0, DEL, C1) and the line and paragraph separators U+2028 and U+2029
// escaped, so that a string never breaks a line; invalid UTF-8 bytes
// replaced by U+FFFD.
std::string JsonString(const std::string& text);

}  // namespace app
