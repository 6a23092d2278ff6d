// Where everything sits on a contact sheet: two header lines, the tiles in
// rows (each a rendered picture with its label below), then the notes. The
// tiles' places depend only on their count and size, never on the notes.
#pragma once

namespace view {

constexpr int kMaxNoteLines = 16;  // the last one says how many more there are
constexpr int kHeaderLines = 2;

struct SheetRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct SheetLayout {
    int tileSize = 0, columns = 0, rows = 0;
    int margin = 0, fontPixels = 0, lineHeight = 0;
    int width = 0, height = 0;
    int tilesTop = 0, notesTop = 0;

    SheetRect HeaderLine(int line) const;
    SheetRect Picture(int tile) const;  // the rendered picture
    SheetRect Label(int tile) const;    // the line below it
    SheetRect NoteLine(int line) const;
};

// `noteLines` at most kMaxNoteLines.
SheetLayout LayoutSheet(int tiles, int tileSize, int noteLines);

}  // namespace view
