// The sheet of a binary mesh, made in the worker: OGRE started on the
// display, the mesh loaded, posed and rendered tile by tile, the sheet
// composed and encoded as PNG.
#pragma once

#include <string>

#include "view_result.h"

namespace view {

struct ViewOptions;

// Every failure is a result: a mesh OGRE refuses or throws on is a bad
// input, a display or renderer that fails is not. `display` names the
// display in messages; `logChannel` takes OGRE's log lines (-1: none).
ViewResult MakeMeshSheet(const ViewOptions& options, const std::string& display, int logChannel);

}  // namespace view
