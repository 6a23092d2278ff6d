// The settings of light and camera objects in a scene file.
#pragma once

#include "c4d_object.h"
#include "scene_reader.h"

namespace host::scene {

// Each reads the object field of that name ("light", "camera") into the
// object's settings, over the defaults the object was made with; the rules
// between the settings are checked once all are read.
bool ReadLight(SceneReader& reader, json::value& value, BaseObject* light);
bool ReadCamera(SceneReader& reader, json::value& value, BaseObject* camera);

}  // namespace host::scene
