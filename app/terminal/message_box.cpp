// The terminal's modal message box.
#include "message_box.h"

#include <algorithm>

#include "line_editor.h"

namespace app {

namespace {

constexpr const char* kOkButton = "[ OK ]";
constexpr const char* kMessageTitle = "Message";
constexpr const char* kMessageHint = "Enter closes the message";
// Border and a blank column on each side; border, a blank row and the button row.
constexpr int kFrameColumns = 4;
constexpr int kFrameRows = 4;
constexpr int kNarrowest = 20;

// Appends the pieces of one line, none longer than width, which must be at least 1 or the loop
// would not advance. With width 5, "hello world" gives "hello" and "world".
void WrapLine(const std::string& line, std::size_t width, std::vector<std::string>* lines)
{
    std::string rest = line;
    while (rest.size() > width) {
        // The search starts at index width, one past the last column, so a word that fills the
        // line exactly is still split at the blank after it.
        std::string::size_type cut = rest.rfind(' ', width);
        // A blank at index 0 is treated like no blank at all, because cutting there would add an
        // empty piece.
        if (cut == std::string::npos || cut == 0) {
            lines->push_back(rest.substr(0, width));
            rest.erase(0, width);
        } else {
            lines->push_back(rest.substr(0, cut));
            rest.erase(0, cut + 1);
        }
    }
    // Runs for an empty line too, which is how blank lines of the text survive.
    lines->push_back(rest);
}

class MessageBox {
public:
    MessageBox(CursesScreen& screen, const std::string& text, const std::string& note)
        : screen_(screen), text_(text), note_(note)
    {
    }

    void Run()
    {
        // The layer's paint function captures this object, and the layer is a local, so it ends
        // before the object does.
        CursesScreen::Layer layer(screen_, [this](ScreenSize* need) { return Paint(need); }, kMessageHint);
        for (;;) {
            screen_.Redraw();
            int key = screen_.ReadKey();
            if (IsEnterKey(key) || key == ' ' || key == kEscapeKey)
                return;
        }
    }

private:
    bool Paint(ScreenSize* need)
    {
        // The text room follows the terminal: 80 columns give 76, limited to 70, while 50 columns
        // give 46.
        int room = std::clamp(screen_.Columns() - kFrameColumns, kNarrowest, kMessageColumns);
        std::vector<std::string> lines = WrapText(text_, room);
        // Taken before the note is appended, so that the drawing loop can tell message lines from
        // the dimmed ones.
        const std::size_t textLines = lines.size();
        if (!note_.empty()) {
            std::vector<std::string> noteLines = WrapText(note_, room);
            lines.push_back("");
            lines.insert(lines.end(), noteLines.begin(), noteLines.end());
        }
        // Starting from the button's width keeps the button inside the box even when the text is
        // shorter.
        int textWidth = static_cast<int>(std::string(kOkButton).size());
        for (const std::string& line : lines)
            textWidth = std::max(textWidth, static_cast<int>(line.size()));
        int width = textWidth + kFrameColumns;
        int height = static_cast<int>(lines.size()) + kFrameRows;
        // Nothing is drawn when the box does not fit; the size it needs is handed back instead.
        if (width > screen_.Columns() || height > screen_.ContentRows()) {
            *need = {width, height + 1};
            return false;
        }
        int top = (screen_.ContentRows() - height) / 2;
        int left = (screen_.Columns() - width) / 2;
        DrawBox(top, left, height, width, kMessageTitle);
        for (std::size_t i = 0; i < lines.size(); ++i)
            DrawField(top + 1 + static_cast<int>(i), left + 2, textWidth, lines[i], i < textLines ? A_NORMAL : A_DIM);
        int buttonWidth = static_cast<int>(std::string(kOkButton).size());
        // Two rows up from the box's end is the row just above the bottom border, with a blank row
        // between it and the text.
        DrawField(top + height - 2, left + (width - buttonWidth) / 2, buttonWidth, kOkButton, A_REVERSE);
        return true;
    }

    CursesScreen& screen_;
    const std::string& text_;
    const std::string& note_;
};

}  // namespace

// Splits at line feeds first and wraps each part by itself. A text ending in a line feed yields a
// final empty line, so "a\n" gives "a" and "".
std::vector<std::string> WrapText(const std::string& text, int width)
{
    std::vector<std::string> lines;
    // A width of zero or less counts as 1, which WrapLine needs to finish.
    std::size_t columns = static_cast<std::size_t>(std::max(1, width));
    std::string::size_type start = 0;
    for (;;) {
        std::string::size_type end = text.find('\n', start);
        WrapLine(text.substr(start, end == std::string::npos ? std::string::npos : end - start), columns, &lines);
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

void ShowMessageBox(CursesScreen& screen, const std::string& text, const std::string& note)
{
    MessageBox(screen, text, note).Run();
}

}  // namespace app
