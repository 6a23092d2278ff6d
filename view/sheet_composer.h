// Composing the contact sheet from the rendered tiles and its texts.
//
// The sheet is laid out and lettered with cairo and Pango (Debian's
// libcairo2 and libpango, the DejaVu Sans font of fonts-dejavu-core through
// fontconfig): real text shaping for any UTF-8 name a mesh may hold,
// ellipsizing of long material lists, and a font package every Debian
// machine can install. OGRE's own Overlay would need a font definition, a
// second render pass per label and would still not ellipsize.
#pragma once

#include <string>
#include <vector>

#include "picture.h"

namespace view {

struct SheetNote {
    std::string text;
    bool missingMaterial = false;  // shown beside a swatch of the fallback colour
};

struct SheetContent {
    std::string title;  // the mesh and its animation
    std::string scale;  // the bounding box's size and the grid's spacing
    std::vector<Picture> tiles;
    std::vector<std::string> labels;  // one per tile
    std::vector<SheetNote> notes;
};

// Null sheet (width 0) with `error` set when cairo fails.
Picture ComposeSheet(const SheetContent& content, int tileSize, std::string* error);

}  // namespace view
