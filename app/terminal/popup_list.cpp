// The popup list of a combo box.
#include "popup_list.h"

#include <algorithm>

#include "line_editor.h"

namespace app {

namespace {

// Shows a bordered list over the current screen and runs its own key loop until an item is chosen
// or the choice is cancelled. ChooseFromList turns away an empty list, then builds a PopupList
// that lives for a single Run. Run hands Paint to a screen layer; a key either ends the loop or
// goes to Move, which changes only the selection, and the next Paint adjusts the scroll position
// to it.
constexpr int kBorderColumns = 2;
constexpr int kBorderRows = 2;
// Items shown at once when the screen has room for them.
constexpr int kMostVisibleItems = 12;
constexpr const char* kListHint = "Up/Down choose  Enter takes it  Esc cancels";

class PopupList {
public:
    PopupList(CursesScreen& screen, const std::vector<std::string>& items, std::size_t initial, int row,
              int column)
        : screen_(screen), items_(items), selected_(std::min(initial, items.size() - 1)), row_(row), column_(column)
    {
        // Beyond the border, two columns go to the space Paint puts before the text and one after
        // it: a longest item of 4 bytes gives a width of 8.
        for (const std::string& item : items_)
            width_ = std::max(width_, static_cast<int>(item.size()) + kBorderColumns + 2);
    }

    std::optional<std::size_t> Run()
    {
        CursesScreen::Layer layer(screen_, [this](ScreenSize* need) { return Paint(need); }, kListHint);
        for (;;) {
            screen_.Redraw();
            int key = screen_.ReadKey();
            if (key == kEscapeKey)
                return std::nullopt;
            // Enter does nothing while the screen is too small, so an item the user cannot see is
            // not taken; Esc still works then.
            if (IsEnterKey(key) && !screen_.TooSmall())
                return selected_;
            Move(key);
        }
    }

private:
    int VisibleRows() const
    {
        int room = screen_.ContentRows() - kBorderRows;
        // With 30 items and room for 8 this gives 8. The floor of 1 holds even without room, and
        // Paint's size check then refuses to draw.
        return std::max(1, std::min({static_cast<int>(items_.size()), kMostVisibleItems, room}));
    }

    void Move(int key)
    {
        int last = static_cast<int>(items_.size()) - 1;
        int at = static_cast<int>(selected_);
        if (key == KEY_UP || key == KEY_BTAB)
            at -= 1;
        else if (key == KEY_DOWN || key == kTabKey)
            at += 1;
        else if (key == KEY_PPAGE)
            at -= VisibleRows();
        else if (key == KEY_NPAGE)
            at += VisibleRows();
        else if (key == KEY_HOME)
            at = 0;
        else if (key == KEY_END)
            at = last;
        // Signed arithmetic lets a step pass either end before it is clamped: Page Up from item 3
        // with 8 rows gives -5, hence item 0. Other keys leave the selection as it was.
        selected_ = static_cast<std::size_t>(std::clamp(at, 0, last));
    }

    bool Paint(ScreenSize* need)
    {
        int rows = VisibleRows();
        int height = rows + kBorderRows;
        if (width_ > screen_.Columns() || height > screen_.ContentRows()) {
            *need = {width_, height + 1};
            return false;
        }
        // The size check above keeps both upper bounds from going negative, which clamp needs. Row
        // 20 with height 8 on 24 content rows moves up to 16.
        int top = std::clamp(row_, 0, screen_.ContentRows() - height);
        int left = std::clamp(column_, 0, screen_.Columns() - width_);
        DrawBox(top, left, height, width_, "");
        // Scroll so the selected item stays in view.
        if (static_cast<int>(selected_) < first_)
            first_ = static_cast<int>(selected_);
        if (static_cast<int>(selected_) >= first_ + rows)
            first_ = static_cast<int>(selected_) - rows + 1;
        for (int i = 0; i < rows; ++i) {
            std::size_t item = static_cast<std::size_t>(first_ + i);
            attr_t attributes = item == selected_ ? A_REVERSE : A_NORMAL;
            DrawField(top + 1 + i, left + 1, width_ - kBorderColumns, " " + items_[item], attributes);
        }
        return true;
    }

    CursesScreen& screen_;
    const std::vector<std::string>& items_;
    std::size_t selected_;
    int row_, column_;
    int width_ = 0;
    int first_ = 0;
};

}  // namespace

std::optional<std::size_t> ChooseFromList(CursesScreen& screen, const std::vector<std::string>& items,
                                          std::size_t initial, int row, int column)
{
    // The constructor's size() - 1 would wrap around on an empty list.
    if (items.empty())
        return std::nullopt;
    return PopupList(screen, items, initial, row, column).Run();
}

}  // namespace app
