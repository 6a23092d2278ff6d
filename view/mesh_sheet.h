// The sheet of an input, made in the worker: OGRE started on the display,
// the input loaded and rendered (a mesh posed tile by tile, a scene in one
// picture), the sheet composed and encoded as PNG.
#pragma once

#include <string>

#include "view_result.h"

namespace view {

class OgreRuntime;
struct RenderedSheet;
struct SheetFailure;
struct ViewOptions;

// What renders one kind of input: its tiles and texts, or why not.
using SheetRenderer = bool (*)(OgreRuntime& runtime, const ViewOptions& options, RenderedSheet* sheet,
                               SheetFailure* failure);

// Every failure is a result: an input OGRE refuses or throws on is a bad
// input, a display or renderer that fails is not. `display` names the
// display in messages; `logChannel` takes OGRE's log lines (-1: none).
ViewResult MakeSheet(SheetRenderer render, const ViewOptions& options, const std::string& display, int logChannel);

// The contact sheet of a binary mesh (contact_sheet.h).
ViewResult MakeMeshSheet(const ViewOptions& options, const std::string& display, int logChannel);

}  // namespace view
