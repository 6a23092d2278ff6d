// A one-line text being edited with the keys of a terminal: typing,
// Backspace, Delete, arrows, Home, End and Ctrl-U.
#pragma once

#include <string>

namespace app {

class LineEditor {
public:
    explicit LineEditor(std::string text = "") { Reset(std::move(text)); }

    // Replaces the text; the caret goes to its end.
    void Reset(std::string text);
    // Applies a key (a curses key code); false when the key is not an editing key.
    bool HandleKey(int key);

    const std::string& Text() const { return text_; }
    std::size_t Caret() const { return caret_; }
    // The part of the text that a field `width` columns wide shows, scrolled
    // so the caret stays visible, and the caret's column inside it.
    std::string Visible(std::size_t width, std::size_t* caretColumn) const;

private:
    std::string text_;
    std::size_t caret_ = 0;
};

// Keys that mean Enter and Backspace on the terminals we meet.
bool IsEnterKey(int key);
bool IsBackspaceKey(int key);
constexpr int kEscapeKey = 27;
constexpr int kTabKey = '\t';

}  // namespace app
