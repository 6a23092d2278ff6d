// JSON string literals for the transcript and the command listing.
#pragma once

#include <string>

namespace app {

// `text` as a quoted JSON string: quotes, backslashes and control
// characters escaped, invalid UTF-8 bytes replaced by U+FFFD.
std::string JsonString(const std::string& text);

}  // namespace app
