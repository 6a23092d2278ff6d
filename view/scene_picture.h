// The OGRE side of a scene's picture: the scene file loaded by OGRE's own
// DotScene loader (scene_resources.h), the whole of it framed over the
// sheet's ground grid, lit by its own lights (by the sheet's key light
// when it has none), rendered in one picture with the sheet's texts.
#pragma once

namespace view {

class OgreRuntime;
struct RenderedSheet;
struct SheetFailure;
struct ViewOptions;

bool RenderScenePicture(OgreRuntime& runtime, const ViewOptions& options, RenderedSheet* sheet,
                        SheetFailure* failure);

}  // namespace view
