// The arithmetic of the sheet's layout.
#include "sheet_layout.h"

#include <algorithm>
#include <cmath>

namespace view {

namespace {

constexpr int kFontShareOfTile = 20;  // text a twentieth of a tile high
constexpr int kMinFontPixels = 11;
constexpr int kMaxFontPixels = 22;
constexpr int kMarginShareOfTile = 32;
constexpr int kMinMargin = 6;
constexpr int kMinSheetWidth = 440;  // room for the header on a sheet of one small tile

// Wider than high, about twice as many columns as rows, and no column
// that the last row leaves wholly empty.
int Columns(int tiles)
{
    int columns = std::max(1, static_cast<int>(std::lround(std::sqrt(2.0 * tiles))));
    int rows = (tiles + columns - 1) / columns;
    return std::max(1, (tiles + rows - 1) / rows);
}

}  // namespace

SheetLayout LayoutSheet(int tiles, int tileSize, int noteLines)
{
    SheetLayout layout;
    layout.tileSize = tileSize;
    layout.columns = Columns(tiles);
    layout.rows = (tiles + layout.columns - 1) / layout.columns;
    layout.fontPixels = std::clamp(tileSize / kFontShareOfTile, kMinFontPixels, kMaxFontPixels);
    layout.lineHeight = layout.fontPixels * 3 / 2;
    layout.margin = std::max(kMinMargin, tileSize / kMarginShareOfTile);
    layout.width = std::max(kMinSheetWidth, layout.margin + layout.columns * (tileSize + layout.margin));
    layout.tilesTop = layout.margin + kHeaderLines * layout.lineHeight + layout.margin;
    layout.notesTop = layout.tilesTop + layout.rows * (tileSize + layout.lineHeight + layout.margin);
    int notes = std::min(noteLines, kMaxNoteLines);
    layout.height = layout.notesTop + notes * layout.lineHeight + (notes > 0 ? layout.margin : 0);
    return layout;
}

SheetRect SheetLayout::HeaderLine(int line) const
{
    return {margin, margin + line * lineHeight, width - 2 * margin, lineHeight};
}

SheetRect SheetLayout::Picture(int tile) const
{
    int column = tile % columns, row = tile / columns;
    return {margin + column * (tileSize + margin), tilesTop + row * (tileSize + lineHeight + margin), tileSize,
            tileSize};
}

SheetRect SheetLayout::Label(int tile) const
{
    SheetRect picture = Picture(tile);
    return {picture.x, picture.y + tileSize, tileSize, lineHeight};
}

SheetRect SheetLayout::NoteLine(int line) const
{
    return {margin, notesTop + line * lineHeight, width - 2 * margin, lineHeight};
}

}  // namespace view
