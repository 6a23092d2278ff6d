// Drawing the sheet with cairo and Pango.
#include "sheet_composer.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>

#include "materials.h"
#include "sheet_layout.h"

namespace view {

namespace {

constexpr char kFontFamily[] = "DejaVu Sans";
constexpr std::uint32_t kOpaque = 0xff000000u;

struct Colour {
    double red, green, blue;
};
constexpr Colour kSheetBackground{0.09, 0.09, 0.10};
constexpr Colour kText{0.92, 0.92, 0.92};
constexpr Colour kDimText{0.65, 0.67, 0.70};
constexpr Colour kWarningText{1.0, 0.78, 0.35};

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

void SetColour(cairo_t* cr, const Colour& colour)
{
    cairo_set_source_rgb(cr, colour.red, colour.green, colour.blue);
}

// Text set in DejaVu Sans `width` pixels wide: cut with an ellipsis at the
// end of its one line, or wrapped onto as many lines as it needs. Invalid
// UTF-8 shows as U+FFFD.
class Text {
public:
    Text(cairo_t* cr, const std::string& text, int width, int fontPixels, bool bold, bool wrap)
    {
        gchar* valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
        layout_ = pango_cairo_create_layout(cr);
        PangoFontDescription* font = pango_font_description_from_string(kFontFamily);
        pango_font_description_set_absolute_size(font, fontPixels * PANGO_SCALE);
        pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_layout_set_font_description(layout_, font);
        pango_layout_set_width(layout_, width * PANGO_SCALE);
        if (wrap) {
            pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
        } else {
            pango_layout_set_single_paragraph_mode(layout_, TRUE);
            pango_layout_set_ellipsize(layout_, PANGO_ELLIPSIZE_END);
        }
        pango_layout_set_text(layout_, valid, -1);
        pango_font_description_free(font);
        g_free(valid);
    }
    ~Text() { g_object_unref(layout_); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    int Lines() const { return pango_layout_get_line_count(layout_); }

    // Drawn in `rect`, which has a line's slot for each of its lines: the
    // first line centred in the first slot, the others below at Pango's
    // own spacing.
    void Draw(cairo_t* cr, const SheetRect& rect, const Colour& colour) const
    {
        int width = 0, height = 0;
        pango_layout_get_pixel_size(layout_, &width, &height);
        double slot = static_cast<double>(rect.height) / Lines(), line = static_cast<double>(height) / Lines();
        SetColour(cr, colour);
        cairo_move_to(cr, rect.x, rect.y + (slot - line) / 2);
        pango_cairo_show_layout(cr, layout_);
    }

private:
    PangoLayout* layout_ = nullptr;
};

// One line of text in `rect`, vertically centred, cut with an ellipsis
// where it is too long.
void DrawLine(cairo_t* cr, const std::string& text, const SheetRect& rect, int fontPixels, const Colour& colour,
              bool bold)
{
    Text(cr, text, rect.width, fontPixels, bold, false).Draw(cr, rect, colour);
}

// The tile's pixels as they are, made opaque (GL leaves the materials'
// alpha in them, which cairo would read as transparency).
void DrawTile(cairo_t* cr, const Picture& tile, const SheetRect& rect)
{
    std::vector<std::uint32_t> opaque(tile.pixels);
    for (std::uint32_t& pixel : opaque)
        pixel |= kOpaque;
    Surface surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(opaque.data()),
                                                        CAIRO_FORMAT_ARGB32, tile.width, tile.height,
                                                        tile.width * static_cast<int>(sizeof(std::uint32_t))),
                    cairo_surface_destroy);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface.get(), rect.x, rect.y);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The indent of a missing material's note: its swatch and a gap.
int SwatchIndent(const SheetNote& note, int fontPixels)
{
    return note.missingMaterial ? fontPixels * 3 / 2 : 0;
}

Text NoteText(cairo_t* cr, const SheetNote& note, int width, int fontPixels)
{
    return Text(cr, note.text, width - SwatchIndent(note, fontPixels), fontPixels, false, true);
}

// `rect` holds the note's lines; a missing material's swatch goes before
// its first.
void DrawNote(cairo_t* cr, const SheetNote& note, SheetRect rect, int fontPixels)
{
    Text text = NoteText(cr, note, rect.width, fontPixels);
    if (note.missingMaterial) {
        double swatch = fontPixels, slot = static_cast<double>(rect.height) / text.Lines();
        cairo_set_source_rgb(cr, kMissingMaterialColour.r, kMissingMaterialColour.g, kMissingMaterialColour.b);
        cairo_rectangle(cr, rect.x, rect.y + (slot - swatch) / 2, swatch, swatch);
        cairo_fill(cr);
        rect.x += SwatchIndent(note, fontPixels);
        rect.width -= SwatchIndent(note, fontPixels);
    }
    text.Draw(cr, rect, note.missingMaterial ? kText : kWarningText);
}

// The notes that fit the sheet's lines, each whole, with the lines each
// takes (`measuring` sets the text as the sheet will); when some are left
// out, the last line says how many.
std::vector<SheetNote> FittingNotes(cairo_t* measuring, const std::vector<SheetNote>& notes, int width,
                                    int fontPixels, std::vector<int>* lines)
{
    std::vector<SheetNote> shown;
    int used = 0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        int needed = NoteText(measuring, notes[i], width, fontPixels).Lines();
        int room = kMaxNoteLines - (i + 1 == notes.size() ? 0 : 1);
        if (used + needed > room) {
            shown.push_back({"... and " + std::to_string(notes.size() - i) + " more", false});
            lines->push_back(1);
            break;
        }
        used += needed;
        shown.push_back(notes[i]);
        lines->push_back(needed);
    }
    return shown;
}

}  // namespace

Picture ComposeSheet(const SheetContent& content, int tileSize, std::string* error)
{
    int count = static_cast<int>(content.tiles.size());
    SheetLayout bare = LayoutSheet(count, tileSize, 0);
    Surface scratch(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1), cairo_surface_destroy);
    Context measuring(cairo_create(scratch.get()), cairo_destroy);
    std::vector<int> lines;
    std::vector<SheetNote> notes =
        FittingNotes(measuring.get(), content.notes, bare.NoteLine(0).width, bare.fontPixels, &lines);
    SheetLayout layout = LayoutSheet(count, tileSize, std::accumulate(lines.begin(), lines.end(), 0));
    Picture sheet;
    sheet.width = layout.width;
    sheet.height = layout.height;
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height), 0);
    Surface surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(sheet.pixels.data()),
                                                        CAIRO_FORMAT_ARGB32, sheet.width, sheet.height,
                                                        sheet.width * static_cast<int>(sizeof(std::uint32_t))),
                    cairo_surface_destroy);
    Context cr(cairo_create(surface.get()), cairo_destroy);
    SetColour(cr.get(), kSheetBackground);
    cairo_paint(cr.get());
    DrawLine(cr.get(), content.title, layout.HeaderLine(0), layout.fontPixels, kText, true);
    DrawLine(cr.get(), content.scale, layout.HeaderLine(1), layout.fontPixels, kDimText, false);
    for (int i = 0; i < count; ++i) {
        DrawTile(cr.get(), content.tiles[static_cast<std::size_t>(i)], layout.Picture(i));
        if (static_cast<std::size_t>(i) < content.labels.size())
            DrawLine(cr.get(), content.labels[static_cast<std::size_t>(i)], layout.Label(i), layout.fontPixels,
                     i == 0 ? kDimText : kText, false);
    }
    for (std::size_t i = 0, line = 0; i < notes.size(); line += static_cast<std::size_t>(lines[i++])) {
        SheetRect rect = layout.NoteLine(static_cast<int>(line));
        DrawNote(cr.get(), notes[i], {rect.x, rect.y, rect.width, rect.height * lines[i]}, layout.fontPixels);
    }
    cairo_surface_flush(surface.get());
    // The sheet is drawn once: Pango's font map (one per thread) goes now.
    pango_cairo_font_map_set_default(nullptr);
    cairo_status_t status = cairo_status(cr.get());
    if (status != CAIRO_STATUS_SUCCESS) {
        *error = std::string("cannot draw the sheet: ") + cairo_status_to_string(status);
        return Picture();
    }
    return sheet;
}

}  // namespace view
