// The terminal while the host shows something on it: curses mode entered
// at first use and left at the end, a stack of modal views drawn bottom-up
// on every redraw, a log of console lines and notes (long ones wrapped) and
// a status line at the bottom.
#pragma once

#include <curses.h>

#include <functional>
#include <string>
#include <vector>

namespace app {

// What a terminal needs to show a view.
struct ScreenSize {
    int width = 0, height = 0;
};

class CursesScreen {
public:
    CursesScreen() = default;
    ~CursesScreen();  // leaves curses mode
    CursesScreen(const CursesScreen&) = delete;
    CursesScreen& operator=(const CursesScreen&) = delete;

    // False, with the reason, when the terminal cannot be used.
    static bool Usable(std::string* why);
    // Enters curses mode unless it is on already.
    bool Start(std::string* why);
    bool Started() const { return screen_ != nullptr; }

    // A view draws itself and says whether it fitted; when not, it names
    // the size it needs and the screen says so instead.
    using Painter = std::function<bool(ScreenSize* need)>;
    // Keeps a view on the screen while it lives.
    class Layer {
    public:
        Layer(CursesScreen& screen, Painter painter, std::string hint);
        ~Layer();
        Layer(const Layer&) = delete;
        Layer& operator=(const Layer&) = delete;

    private:
        CursesScreen& screen_;
    };

    void Redraw();
    // The next redraw repaints every cell: others may have written to the terminal.
    void RepaintAll();
    // Waits for a key; a resize redraws by itself and is returned as KEY_RESIZE.
    int ReadKey();
    // The last redraw found the terminal too small for the top view.
    bool TooSmall() const { return tooSmall_; }

    // A short message in the status line until the next key.
    void SetStatus(std::string text) { status_ = std::move(text); }
    // Progress in the status line while it is not empty.
    void SetProgress(std::string text);
    void AddLog(const std::string& line);
    // Where the cursor rests after the redraw (a text field's caret); -1 hides it.
    void PlaceCursor(int row, int column);

    int Rows() const;
    int Columns() const;
    // The rows above the status line.
    int ContentRows() const { return Rows() - 1; }

private:
    struct Entry {
        Painter painter;
        std::string hint;
    };
    void DrawLog();
    void DrawStatus();
    void DrawTooSmall(ScreenSize need);

    SCREEN* screen_ = nullptr;
    std::vector<Entry> layers_;
    std::vector<std::string> log_;
    std::string status_, progress_;
    bool tooSmall_ = false;
    int cursorRow_ = -1, cursorColumn_ = -1;
};

// Drawing helpers shared by the views.
void DrawBox(int row, int column, int height, int width, const std::string& title);
// Writes `text` clipped to `width` columns, padded with blanks to `width`.
void DrawField(int row, int column, int width, const std::string& text, attr_t attributes);

}  // namespace app
