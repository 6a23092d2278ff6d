// The sheet's layout: every tile and label inside the sheet, none over
// another, the notes below them all, for every count and size allowed.
#include <gtest/gtest.h>

#include "command_line.h"
#include "sheet_layout.h"

namespace {

// Lays out sheets at the smallest, default and largest tile size for 1 to kMaxFrames + 1 tiles,
// then checks each picture and label rectangle against the sheet, the first note line and the
// other rectangles. Rectangles are half-open: an edge may lie on the sheet's border, and two may
// share an edge. A second test compares two layouts that differ only in their notes.
bool Inside(const view::SheetRect& rect, const view::SheetLayout& layout)
{
    return rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= layout.width && rect.y + rect.height <= layout.height;
}

// Both axes must intersect. Two rectangles 64 wide at x 0 and x 64 give 64 < 64, false, so
// neighbours that touch pass.
bool Overlap(const view::SheetRect& a, const view::SheetRect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(SheetLayout, PlacesEveryTileApartInsideTheSheetAboveTheNotes)
{
    for (int size : {view::kMinTileSize, view::kDefaultTileSize, view::kMaxTileSize})
        for (int tiles = 1; tiles <= view::kMaxFrames + 1; ++tiles) {
            // The one tile beyond kMaxFrames is for the bind pose, which comes before the
            // animation's frames.
            view::SheetLayout layout = view::LayoutSheet(tiles, size, view::kMaxNoteLines);
            std::vector<view::SheetRect> parts;
            for (int i = 0; i < tiles; ++i) {
                parts.push_back(layout.Picture(i));
                parts.push_back(layout.Label(i));
            }
            for (std::size_t i = 0; i < parts.size(); ++i) {
                ASSERT_TRUE(Inside(parts[i], layout)) << tiles << " tiles of " << size << ", part " << i;
                ASSERT_LE(parts[i].y + parts[i].height, layout.NoteLine(0).y) << tiles << " tiles of " << size;
                for (std::size_t j = i + 1; j < parts.size(); ++j)
                    ASSERT_FALSE(Overlap(parts[i], parts[j])) << tiles << " tiles of " << size << ": " << i << ", " << j;
            }
            ASSERT_TRUE(Inside(layout.NoteLine(view::kMaxNoteLines - 1), layout));
            // No row or column left wholly empty.
            ASSERT_GT(tiles, (layout.rows - 1) * layout.columns) << tiles;
            // Keeps a short sheet narrow: one tile must give one column.
            ASSERT_LE(layout.columns, tiles);
        }
}

TEST(SheetLayout, TilesKeepTheirPlacesWhateverTheNotes)
{
    view::SheetLayout none = view::LayoutSheet(8, 100, 0), many = view::LayoutSheet(8, 100, view::kMaxNoteLines);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(none.Picture(i).x, many.Picture(i).x);
        EXPECT_EQ(none.Picture(i).y, many.Picture(i).y);
    }
    EXPECT_GT(many.height, none.height);
}

}  // namespace
