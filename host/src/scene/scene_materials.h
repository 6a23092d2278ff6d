// A document's materials in a scene file: name, colour, brightness, texture
// and how it mixes with the colour, transparency and highlight, read
// straight into the host's standard materials.
#pragma once

#include "c4d_document.h"
#include "scene_reader.h"

namespace host::scene {

// Reads one element of "materials" and appends the material to `document`.
bool ReadMaterial(SceneReader& reader, json::value& value, BaseDocument* document);

}  // namespace host::scene
