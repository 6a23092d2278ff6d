// The .scene writer: one node for each exported object, placed as the
// object is in the document and holding its entity, then one node for
// each light and camera, standing and aimed as it does.
#pragma once

#include <vector>

#include "c4d.h"
#include "scene_contents.h"
#include "files/write_outcome.h"

// Writes the scene file `name` (whole or not at all). Every name in it is
// the object's own, escaped, and unique in the scene (scene_names.h); an
// unnamed object's is its mesh's, or "Light" or "Camera". The objects whose placement is sheared are named in one
// message once the file is written.
WriteOutcome WriteSceneText(const Filename& name, const std::vector<SceneEntity>& entities,
                            const std::vector<ScenePlaced>& lightsAndCameras);
