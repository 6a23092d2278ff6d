// A modal message box in the terminal: the text, its lines kept and long
// ones wrapped, a note under it (what the host adds, such as a converter's
// own error line), and an OK button.
#pragma once

#include <string>
#include <vector>

#include "curses_screen.h"

namespace app {

// The widest a message box's text runs before it wraps.
constexpr int kMessageColumns = 70;

// Shows `text`, and `note` (if any) dimmed below it after a blank line,
// until the person presses Enter, Space or Esc.
void ShowMessageBox(CursesScreen& screen, const std::string& text, const std::string& note = "");

// The text's lines, each wrapped at blanks (or cut when one word is longer)
// to at most `width` columns; empty lines are kept.
std::vector<std::string> WrapText(const std::string& text, int width);

}  // namespace app
