// The OGRE side of a contact sheet: loads the mesh, poses it for each tile,
// frames all poses, renders them and gathers the sheet's texts.
#pragma once

#include <string>
#include <vector>

#include "sheet_composer.h"

namespace view {

class OgreRuntime;
struct ViewOptions;

struct SheetFailure {
    bool badInput = false;  // the mesh or the options, not the machine
    std::string message;    // names the mesh
};

struct RenderedSheet {
    SheetContent content;
    std::string animation;  // empty: none shown
    std::string summary;    // after "wrote PATH: ", e.g. "8 pictures, animation Walk"
};

bool RenderContactSheet(OgreRuntime& runtime, const ViewOptions& options, RenderedSheet* sheet,
                        SheetFailure* failure);

}  // namespace view
