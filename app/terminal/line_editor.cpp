// Editing one line of text with terminal keys.
#include "line_editor.h"

#include <curses.h>

namespace app {

namespace {

// The codes below arrive as plain characters, not as curses KEY_ constants: Ctrl-U is 21, Delete
// is 127 and Ctrl-H is 8.
constexpr int kControlU = 21;
constexpr int kDeleteCharacter = 127;
constexpr int kControlH = 8;
constexpr int kFirstPrintable = 32;
constexpr int kLastPrintable = 126;

}  // namespace

bool IsEnterKey(int key)
{
    return key == '\n' || key == '\r' || key == KEY_ENTER;
}

bool IsBackspaceKey(int key)
{
    return key == KEY_BACKSPACE || key == kDeleteCharacter || key == kControlH;
}

void LineEditor::Reset(std::string text)
{
    text_ = std::move(text);
    caret_ = text_.size();
}

bool LineEditor::HandleKey(int key)
{
    // The upper limit of 126 keeps 127 out of the text, so it reaches the Backspace branch below.
    if (key >= kFirstPrintable && key <= kLastPrintable) {
        text_.insert(caret_, 1, static_cast<char>(key));
        ++caret_;
    } else if (IsBackspaceKey(key)) {
        // At the start of the text there is nothing to erase, yet the key still counts as handled
        // and the result is true.
        if (caret_ > 0)
            text_.erase(--caret_, 1);
    } else if (key == KEY_DC) {
        if (caret_ < text_.size())
            text_.erase(caret_, 1);
    } else if (key == KEY_LEFT) {
        if (caret_ > 0)
            --caret_;
    } else if (key == KEY_RIGHT) {
        if (caret_ < text_.size())
            ++caret_;
    } else if (key == KEY_HOME) {
        caret_ = 0;
    } else if (key == KEY_END) {
        caret_ = text_.size();
    } else if (key == kControlU) {
        text_.clear();
        caret_ = 0;
    } else {
        return false;
    }
    return true;
}

// Scrolls by deriving the first shown character from the caret. With width 10 and the caret at 10,
// first is 1 and the caret lands in column 9, the last one.
std::string LineEditor::Visible(std::size_t width, std::size_t* caretColumn) const
{
    if (width == 0) {
        *caretColumn = 0;
        return "";
    }
    // Keep one column for the caret after the last character.
    std::size_t first = caret_ >= width ? caret_ - width + 1 : 0;
    *caretColumn = caret_ - first;
    return text_.substr(first, width);
}

}  // namespace app
