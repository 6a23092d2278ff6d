// The curses session of the interactive terminal.
#include "curses_screen.h"

#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "line_editor.h"
#include "message_box.h"
#include "signal_handling.h"

namespace app {

namespace {

// How long a lone Escape waits for the rest of an escape sequence.
constexpr int kEscapeDelayMilliseconds = 25;
constexpr int kCursorHidden = 0;
constexpr int kCursorVisible = 1;
// The longest wait for a key before ReadKey looks for a break request again.
constexpr int kBreakCheckMilliseconds = 100;

}  // namespace

// endwin gives the terminal back its normal mode and must come before delscreen frees the screen
// it works on. A screen that was never started leaves the terminal alone.
CursesScreen::~CursesScreen()
{
    if (screen_ == nullptr)
        return;
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
}

// Tests without entering curses mode, so the terminal's contents stay as they are.
bool CursesScreen::Usable(std::string* why)
{
    if (!isatty(STDIN_FILENO)) {
        *why = "standard input is not a terminal";
        return false;
    }
    if (!isatty(STDOUT_FILENO)) {
        *why = "standard output is not a terminal";
        return false;
    }
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') {
        *why = "the terminal type is not set (TERM)";
        return false;
    }
    // Given a place for the error code, setupterm returns on an unknown terminal; with a null
    // pointer it would print a message and end the program.
    int error = 0;
    if (setupterm(type, STDOUT_FILENO, &error) != OK) {
        *why = std::string("the terminal type \"") + type + "\" is unknown";
        return false;
    }
    // The description was loaded only for the test; newterm loads its own.
    del_curterm(cur_term);
    return true;
}

bool CursesScreen::Start(std::string* why)
{
    if (screen_ != nullptr)
        return true;
    if (!Usable(why))
        return false;
    // newterm returns null on failure, where initscr would end the program.
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
        *why = "the terminal cannot be opened";
        return false;
    }
    set_term(screen_);
    set_escdelay(kEscapeDelayMilliseconds);
    // Keys arrive one by one without Enter and are not echoed, and keypad turns the escape
    // sequences of arrows and the like into single KEY_ codes.
    cbreak();
    noecho();
    keypad(stdscr, TRUE);
    curs_set(kCursorHidden);
    return true;
}

// Layers form a stack and the destructor removes the last entry, whichever object it belongs to,
// so they must be destroyed in the reverse order of their creation, as nested scopes do.
CursesScreen::Layer::Layer(CursesScreen& screen, Painter painter, std::string hint) : screen_(screen)
{
    screen_.layers_.push_back({std::move(painter), std::move(hint)});
    // Something else may have written to the terminal meanwhile.
    screen_.RepaintAll();
}

CursesScreen::Layer::~Layer()
{
    screen_.layers_.pop_back();
    if (screen_.Started())
        screen_.Redraw();
}

// 0 before Start, since LINES has no meaning until curses is running.
int CursesScreen::Rows() const
{
    return screen_ == nullptr ? 0 : LINES;
}

int CursesScreen::Columns() const
{
    return screen_ == nullptr ? 0 : COLS;
}

void CursesScreen::SetProgress(std::string text)
{
    progress_ = std::move(text);
}

void CursesScreen::AddLog(const std::string& line)
{
    log_.push_back(line);
}

void CursesScreen::PlaceCursor(int row, int column)
{
    cursorRow_ = row;
    cursorColumn_ = column;
}

// Draws nothing itself: the flag on curscr makes the next refresh send the whole screen instead of
// the differences curses knows of.
void CursesScreen::RepaintAll()
{
    if (screen_ != nullptr)
        clearok(curscr, TRUE);
}

void CursesScreen::Redraw()
{
    if (screen_ == nullptr)
        return;
    erase();
    tooSmall_ = false;
    DrawLog();
    for (const Entry& layer : layers_) {
        // Reset for each layer, so that a caret placed by a covered view does not show through;
        // only the last one painted decides.
        cursorRow_ = cursorColumn_ = -1;
        ScreenSize need;
        if (!layer.painter(&need)) {
            tooSmall_ = true;
            // The painter may have placed the cursor before it gave up.
            cursorRow_ = cursorColumn_ = -1;
            DrawTooSmall(need);
            break;
        }
    }
    // After the layers, because DrawTooSmall erases the whole screen.
    DrawStatus();
    if (cursorRow_ >= 0) {
        move(cursorRow_, cursorColumn_);
        curs_set(kCursorVisible);
    } else {
        curs_set(kCursorHidden);
    }
    refresh();
}

int CursesScreen::ReadKey()
{
    // Keys are waited for a while at a time, so that a Ctrl-C (the host's
    // break request) closes what is open as Escape does.
    timeout(kBreakCheckMilliseconds);
    int key = ERR;
    while (key == ERR) {
        // Asked before each wait, so a request that is already pending returns without waiting for
        // a key.
        if (host::BreakRequested())
            return kEscapeKey;
        key = getch();
    }
    status_.clear();
    if (key == KEY_RESIZE)
        Redraw();
    return key;
}

void CursesScreen::DrawLog()
{
    // The newest console lines and notes, each wrapped to the width, at the
    // bottom of the content rows.
    const int rows = ContentRows();
    std::vector<std::string> shown;
    // Goes from the newest line backwards and stops once the rows are filled, so a long log costs
    // no more than what is shown.
    for (auto line = log_.rbegin(); line != log_.rend() && static_cast<int>(shown.size()) < rows; ++line) {
        std::vector<std::string> wrapped = WrapText(*line, Columns());
        shown.insert(shown.begin(), wrapped.begin(), wrapped.end());
    }
    const int first = std::max(0, static_cast<int>(shown.size()) - rows);
    for (int i = first; i < static_cast<int>(shown.size()); ++i)
        DrawField(rows - static_cast<int>(shown.size()) + i, 0, Columns(), shown[static_cast<std::size_t>(i)], A_NORMAL);
}

void CursesScreen::DrawStatus()
{
    // Progress goes before a short message, and that before the hint of the top layer.
    std::string text = !progress_.empty() ? progress_ : !status_.empty() ? status_
                                                    : layers_.empty()   ? std::string()
                                                                        : layers_.back().hint;
    DrawField(Rows() - 1, 0, Columns(), text, A_REVERSE);
}

void CursesScreen::DrawTooSmall(ScreenSize need)
{
    erase();
    std::string text = "Terminal too small: need " + std::to_string(need.width) + "x" + std::to_string(need.height);
    DrawField(0, 0, Columns(), text, A_BOLD);
}

// The inside is filled with blanks, so a box hides what lower layers drew there. The title needs
// four columns beyond its length, for two corners and two blanks: six characters in a width of 20
// start at offset (20 - 6 - 2) / 2 = 6.
void DrawBox(int row, int column, int height, int width, const std::string& title)
{
    mvaddch(row, column, ACS_ULCORNER);
    mvhline(row, column + 1, ACS_HLINE, width - 2);
    mvaddch(row, column + width - 1, ACS_URCORNER);
    for (int r = row + 1; r < row + height - 1; ++r) {
        mvaddch(r, column, ACS_VLINE);
        mvhline(r, column + 1, ' ', width - 2);
        mvaddch(r, column + width - 1, ACS_VLINE);
    }
    mvaddch(row + height - 1, column, ACS_LLCORNER);
    mvhline(row + height - 1, column + 1, ACS_HLINE, width - 2);
    mvaddch(row + height - 1, column + width - 1, ACS_LRCORNER);
    if (!title.empty() && static_cast<int>(title.size()) + 4 <= width) {
        attron(A_BOLD);
        mvaddstr(row, column + (width - static_cast<int>(title.size()) - 2) / 2, (" " + title + " ").c_str());
        attroff(A_BOLD);
    }
}

void DrawField(int row, int column, int width, const std::string& text, attr_t attributes)
{
    if (width <= 0)
        return;
    std::string shown = text.substr(0, static_cast<std::size_t>(width));
    shown.resize(static_cast<std::size_t>(width), ' ');
    // Control characters would be drawn as ^X and push the rest aside.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < ' ' || c == '\x7f')
            c = ' ';
    attron(attributes);
    mvaddnstr(row, column, shown.c_str(), width);
    attroff(attributes);
}

}  // namespace app
