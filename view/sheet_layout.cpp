// The arithmetic of the sheet's layout.
#include "sheet_layout.h"

#include <algorithm>
#include <cmath>

namespace view {

namespace {

constexpr int FONT_SHARE_OF_TILE = 20;  // text a twentieth of a tile high
constexpr int MIN_FONT_PIXELS = 11;
constexpr int MAX_FONT_PIXELS = 22;
constexpr int MARGIN_SHARE_OF_TILE = 32;
constexpr int MIN_MARGIN = 6;
constexpr int MIN_SHEET_WIDTH = 440;  // room for the header on a sheet of one small tile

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
    layout.fontPixels = std::clamp(tileSize / FONT_SHARE_OF_TILE, MIN_FONT_PIXELS, MAX_FONT_PIXELS);
    layout.lineHeight = layout.fontPixels * 3 / 2;
    layout.margin = std::max(MIN_MARGIN, tileSize / MARGIN_SHARE_OF_TILE);
    layout.width = std::max(MIN_SHEET_WIDTH, layout.margin + layout.columns * (tileSize + layout.margin));
    layout.tilesTop = layout.margin + HEADER_LINES * layout.lineHeight + layout.margin;
    layout.notesTop = layout.tilesTop + layout.rows * (tileSize + layout.lineHeight + layout.margin);
    int notes = std::min(noteLines, MAX_NOTE_LINES);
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
