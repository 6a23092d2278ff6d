// Drawing the sheet with cairo and Pango.
#include "sheet_composer.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>
#include <memory>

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

// One line of text in `rect`, vertically centred, cut with an ellipsis
// where it is too long; invalid UTF-8 shows as U+FFFD.
void DrawLine(cairo_t* cr, const std::string& text, const SheetRect& rect, int fontPixels, const Colour& colour,
              bool bold)
{
    gchar* valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string(kFontFamily);
    pango_font_description_set_absolute_size(font, fontPixels * PANGO_SCALE);
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_width(layout, rect.width * PANGO_SCALE);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_text(layout, valid, -1);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    SetColour(cr, colour);
    cairo_move_to(cr, rect.x, rect.y + (rect.height - height) / 2.0);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
    g_free(valid);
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

void DrawNote(cairo_t* cr, const SheetNote& note, SheetRect rect, int fontPixels)
{
    if (note.missingMaterial) {
        double swatch = fontPixels;
        cairo_set_source_rgb(cr, kMissingMaterialColour.r, kMissingMaterialColour.g, kMissingMaterialColour.b);
        cairo_rectangle(cr, rect.x, rect.y + (rect.height - swatch) / 2, swatch, swatch);
        cairo_fill(cr);
        int indent = fontPixels * 3 / 2;
        rect.x += indent;
        rect.width -= indent;
    }
    DrawLine(cr, note.text, rect, fontPixels, note.missingMaterial ? kText : kWarningText, false);
}

std::vector<SheetNote> FittingNotes(const std::vector<SheetNote>& notes)
{
    if (static_cast<int>(notes.size()) <= kMaxNoteLines)
        return notes;
    std::vector<SheetNote> shown(notes.begin(), notes.begin() + (kMaxNoteLines - 1));
    shown.push_back({"... and " + std::to_string(notes.size() - shown.size()) + " more", false});
    return shown;
}

}  // namespace

Picture ComposeSheet(const SheetContent& content, int tileSize, std::string* error)
{
    std::vector<SheetNote> notes = FittingNotes(content.notes);
    int count = static_cast<int>(content.tiles.size());
    SheetLayout layout = LayoutSheet(count, tileSize, static_cast<int>(notes.size()));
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
    for (std::size_t i = 0; i < notes.size(); ++i)
        DrawNote(cr.get(), notes[i], layout.NoteLine(static_cast<int>(i)), layout.fontPixels);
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
