// Standard output as messages and console lines reach it: written and
// flushed line by line, its first failure (a closed pipe, a full disk)
// kept to be said once the run is over.
#pragma once

#include <optional>
#include <string>

namespace app {

// Writes `text` and flushes it; a failure is kept, and later lines still try.
void WriteStandardOutput(const std::string& text);
// The reason of the first failed write since the start, with what was
// written by other means (anything left in the stream's buffer is flushed
// first); nullopt when every write succeeded.
std::optional<std::string> StandardOutputFailure();

}  // namespace app
