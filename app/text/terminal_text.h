// Text shown on a terminal with its control characters made visible, so
// that names in messages cannot move the cursor, recolour or retitle the
// terminal, or hide what was printed before them.
#pragma once

#include <string>

namespace app {

// Line breaks and tabs stay; C0 controls and DEL become caret notation
// ("^[" for ESC, "^?" for DEL), C1 controls "\u0080".."\u009f" and bytes
// that are no valid UTF-8 "\xNN".
std::string TerminalSafe(const std::string& text);
// As TerminalSafe, with line breaks and tabs made visible too ("^J", "^I"),
// so that the text stays on one line.
std::string SingleLine(const std::string& text);

}  // namespace app
