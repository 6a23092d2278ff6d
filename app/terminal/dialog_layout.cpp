// Laying out a dialog's gadget tree on a character grid.
#include "dialog_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "c4d_gui.h"

namespace app {

namespace {

// A size in character cells. The height starts at 1 because several cases in Measure set just the
// width and rely on the gadget taking one row.
struct Size {
    int width = 0, height = 1;
};

constexpr int kCheckMarkColumns = 4;      // "[x] "
constexpr int kButtonPaddingColumns = 2;  // a blank on each side of the text

// Works in two passes over indexes that match the dialog's gadget list. The constructor links
// members to their groups and measures natural sizes from the last gadget to the first; Build then
// hands out cells from the top level down, and ArrangeGrid and Arrange call each other for nested
// groups. The builder holds a reference to the dialog's gadgets, so the list must stay unchanged
// while it lives.
class LayoutBuilder {
public:
    explicit LayoutBuilder(const host::DialogModel& dialog) : gadgets_(dialog.Gadgets())
    {
        children_.resize(gadgets_.size());
        for (std::size_t i = 0; i < gadgets_.size(); ++i) {
            // A parent index outside the list, such as -1, puts the gadget on the top level.
            int parent = gadgets_[i].parent;
            if (parent >= 0 && static_cast<std::size_t>(parent) < gadgets_.size())
                children_[static_cast<std::size_t>(parent)].push_back(static_cast<int>(i));
            else
                topLevel_.push_back(static_cast<int>(i));
        }
        sizes_.resize(gadgets_.size());
        // Members follow their group, so measuring backwards sizes them first.
        for (std::size_t i = gadgets_.size(); i-- > 0;)
            sizes_[i] = Measure(static_cast<int>(i));
    }

    DialogLayout Build(const std::string& title)
    {
        DialogLayout layout;
        Size inside = MeasureColumn(topLevel_, 1);
        // The title can widen the dialog: a title of 20 characters asks for at least 22 columns,
        // even when the gadgets need fewer.
        layout.width = std::max<int>(inside.width, static_cast<int>(title.size()) + kBracketColumns);
        layout.height = inside.height;
        placed_.assign(gadgets_.size(), PlacedGadget{});
        // Stretching the top level lets filling gadgets reach the full width, also when the title
        // made the dialog wider than its members.
        ArrangeGrid(topLevel_, 1, 0, 0, layout.width, true);
        // The slots of placed_ follow the gadget indexes, so the result keeps the gadgets' order
        // whatever order the groups were arranged in.
        for (std::size_t i = 0; i < placed_.size(); ++i) {
            placed_[i].index = static_cast<int>(i);
            layout.placed.push_back(placed_[i]);
        }
        return layout;
    }

private:
    const host::Gadget& At(int index) const { return gadgets_[static_cast<std::size_t>(index)]; }

    // All the bits of BFH_FIT must be set; having some of them is an alignment, which Arrange
    // tells apart with the same mask. A separator fills without the flag, since its own measured
    // width is 0.
    static bool Fills(const host::Gadget& gadget)
    {
        return gadget.kind == host::GadgetKind::separator || (gadget.flags & BFH_FIT) == BFH_FIT;
    }

    // A group is sized from the entries its members already have in sizes_, so they must have been
    // measured before it.
    Size Measure(int index)
    {
        const host::Gadget& gadget = At(index);
        Size size;
        switch (gadget.kind) {
        case host::GadgetKind::staticText: {
            // "ab\nabcd" gives 4 columns and 2 rows. Empty text still takes one row, and a
            // trailing newline adds one; DrawStaticText counts its lines the same way.
            int lines = 1, longest = 0, current = 0;
            for (char c : gadget.text) {
                if (c == '\n') {
                    ++lines;
                    current = 0;
                } else {
                    longest = std::max(longest, ++current);
                }
            }
            size = {longest, lines};
            break;
        }
        case host::GadgetKind::comboBox: {
            // Starting from the placeholder keeps room for it when the labels are shorter: 8
            // characters plus brackets and arrow make at least 12 columns.
            int longest = static_cast<int>(std::string(kComboPlaceholder).size());
            for (const host::ComboEntry& entry : gadget.entries)
                longest = std::max(longest, static_cast<int>(entry.label.size()));
            size.width = longest + kBracketColumns + kComboArrowColumns;
            break;
        }
        case host::GadgetKind::checkBox:
            size.width = kCheckMarkColumns + static_cast<int>(gadget.text.size());
            break;
        case host::GadgetKind::separator:
            break;
        case host::GadgetKind::group:
            // A column count below 1 is raised to 1, as the grid code divides by it and steps
            // through the members with it.
            size = MeasureColumn(children_[static_cast<std::size_t>(index)], std::max<LONG>(1, gadget.columns));
            break;
        case host::GadgetKind::editText:
            size.width = FieldWidth(gadget);
            break;
        case host::GadgetKind::editNumber:
            // The range stands one blank after the field: a field of 8 columns with "0..90" takes
            // 8 + 1 + 5 = 14.
            size.width = FieldWidth(gadget) + 1 + static_cast<int>(RangeText(gadget).size());
            break;
        case host::GadgetKind::button:
            size.width = static_cast<int>(gadget.text.size()) + kBracketColumns + kButtonPaddingColumns;
            break;
        }
        return size;
    }

    // The natural size of members in a grid of `columns` columns.
    Size MeasureColumn(const std::vector<int>& members, int columns)
    {
        std::vector<int> widths = ColumnWidths(members, columns);
        Size size{0, 0};
        for (int width : widths)
            size.width += width;
        // Gaps lie between columns, so widths of 5, 5 and 5 come to 15 + 4 = 19. The lower bound
        // of 0 keeps an empty group at width 0.
        size.width += kColumnGap * std::max(0, static_cast<int>(widths.size()) - 1);
        for (std::size_t start = 0; start < members.size(); start += static_cast<std::size_t>(columns))
            size.height += RowHeight(members, start, columns);
        return size;
    }

    std::vector<int> ColumnWidths(const std::vector<int>& members, int columns) const
    {
        // Columns that no member reaches are dropped and cost neither width nor gap: two members
        // in a grid of four columns give two widths.
        std::vector<int> widths(static_cast<std::size_t>(std::min<std::size_t>(columns, members.size())), 0);
        for (std::size_t i = 0; i < members.size(); ++i) {
            int& width = widths[i % static_cast<std::size_t>(columns)];
            width = std::max(width, sizes_[static_cast<std::size_t>(members[i])].width);
        }
        return widths;
    }

    // The tallest member sets the row's height; the last row may hold fewer members than there are
    // columns.
    int RowHeight(const std::vector<int>& members, std::size_t start, int columns) const
    {
        int height = 0;
        for (std::size_t i = start; i < members.size() && i < start + static_cast<std::size_t>(columns); ++i)
            height = std::max(height, sizes_[static_cast<std::size_t>(members[i])].height);
        return height;
    }

    // Places members in a grid at (row, column); a stretched grid shares the
    // width beyond its natural one among its columns.
    void ArrangeGrid(const std::vector<int>& members, int columns, int row, int column, int width, bool stretch)
    {
        std::vector<int> widths = ColumnWidths(members, columns);
        if (widths.empty())
            return;
        int natural = kColumnGap * (static_cast<int>(widths.size()) - 1);
        for (int w : widths)
            natural += w;
        if (stretch && width > natural) {
            // The remainder goes to the leftmost columns one by one. Widths 10 and 6 with the gap
            // make 18; given 23, the extra 5 is shared as 3 and 2, so the columns become 13 and 8.
            int extra = width - natural;
            for (std::size_t c = 0; c < widths.size(); ++c)
                widths[c] += extra / static_cast<int>(widths.size()) +
                             (static_cast<int>(c) < extra % static_cast<int>(widths.size()) ? 1 : 0);
        }
        for (std::size_t start = 0; start < members.size(); start += static_cast<std::size_t>(columns)) {
            int x = column;
            for (std::size_t c = 0; c < widths.size() && start + c < members.size(); ++c) {
                Arrange(members[start + c], row, x, widths[c]);
                x += widths[c] + kColumnGap;
            }
            row += RowHeight(members, start, columns);
        }
    }

    // Places one gadget in a cell `cellWidth` wide, as its flags align it.
    void Arrange(int index, int row, int column, int cellWidth)
    {
        const host::Gadget& gadget = At(index);
        Size natural = sizes_[static_cast<std::size_t>(index)];
        bool fills = Fills(gadget);
        // A gadget that does not fill keeps its natural width, and the rest of the cell becomes
        // the offset below. A 6-column button in a 20-column cell moves by 14 when right-aligned
        // and by 7 when centred; otherwise it stays at the left.
        int width = fills ? cellWidth : std::min(natural.width, cellWidth);
        int offset = 0;
        LONG horizontal = gadget.flags & BFH_FIT;
        if (!fills && horizontal == BFH_RIGHT)
            offset = cellWidth - width;
        else if (!fills && horizontal == BFH_CENTER)
            offset = (cellWidth - width) / 2;
        placed_[static_cast<std::size_t>(index)] = {index, row, column + offset, width, natural.height};
        // Members are placed from the group's own aligned corner. They share extra width only if
        // the group itself fills its cell.
        if (gadget.kind == host::GadgetKind::group)
            ArrangeGrid(children_[static_cast<std::size_t>(index)], std::max<LONG>(1, gadget.columns), row,
                        column + offset, width, fills);
    }

    const std::vector<host::Gadget>& gadgets_;
    std::vector<std::vector<int>> children_;
    std::vector<int> topLevel_;
    std::vector<Size> sizes_;
    std::vector<PlacedGadget> placed_;
};

}  // namespace

DialogLayout LayOutDialog(const host::DialogModel& dialog)
{
    return LayoutBuilder(dialog).Build(dialog.Title());
}

std::string NumberText(const host::Gadget& gadget, double value)
{
    char text[64];
    // Truncating first drops the fraction instead of rounding it: 2.9 shows as "2", where the
    // format alone would give "3". Other formats keep six significant digits.
    if (gadget.format == FORMAT_LONG)
        std::snprintf(text, sizeof text, "%.0f", std::trunc(value));
    else
        std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string RangeText(const host::Gadget& gadget)
{
    return NumberText(gadget, gadget.minimum) + ".." + NumberText(gadget, gadget.maximum);
}

std::string ComboText(const host::Gadget& gadget)
{
    // The value 0 means nothing chosen, so it gives the placeholder even if an entry carries that
    // value.
    for (const host::ComboEntry& entry : gadget.entries)
        if (entry.value == gadget.comboValue && gadget.comboValue != 0)
            return entry.label;
    return kComboPlaceholder;
}

int FieldWidth(const host::Gadget& gadget)
{
    int minimum = gadget.kind == host::GadgetKind::editNumber ? kMinimumNumberColumns : kMinimumTextColumns;
    // A text field of 100 host units gets 100 / 8 = 12 characters and 14 columns with brackets;
    // one of width 0 falls back to 8 and 10.
    return std::max<int>(minimum, gadget.width / kHostUnitsPerColumn) + kBracketColumns;
}

}  // namespace app
